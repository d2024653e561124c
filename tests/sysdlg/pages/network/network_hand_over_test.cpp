/*
 * Drives APPLY's store walk directly, with no real page windows, to check how a network change
 * moves the client's later requests to a new address or port. connect() logs in, loads the
 * configuration and copies the snapshot into the network and FTP records. Tests then edit a record
 * and call apply(), which runs StoreNetwork and StoreFtp through RunApplySlots.
 * nextRequestEndpoint sends one device-info request and reads where the simulator received it, and
 * TearDown clears both pending globals so no test inherits them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "sections/field_descriptor.h"
#include "sysdlg/sheet/device_link.h"
#include "sysdlg/pages/network/ftp_record.h"
#include "sysdlg/pages/network/network_record.h"
#include "sysdlg/sheet/sheet_fixture.h"

using namespace tavix::sysdlg;
using tavix::sections::FieldId;
using tavix::testsupport::Devsim;

namespace {

// A page that only stands for a shown window: its record is edited directly.
struct StandInPage : ConfigPage {
  StandInPage() : ConfigPage(nullptr) {}
  void load() override {}
  void save() override {}
};

// Packs four octets with the first in the top byte, so Address(127, 0, 0, 2) is 0x7F000002.
constexpr std::uint32_t Address(int a, int b, int c, int d) {
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(c) << 8 |
         static_cast<std::uint32_t>(d);
}

class NetworkHandOver : public ::testing::Test, protected tavix::test::SheetFixture {
 protected:
  void TearDown() override {
    g_fPendingServer = 0;
    g_fPendingWebPort = 0;
  }

  // Logs in, loads the configuration and takes the snapshot; the records start from it.
  void connect(const Devsim& devsim) {
    ASSERT_TRUE(devsim.started());
    ASSERT_TRUE(logIn(devsim));
    ASSERT_TRUE(LoadDeviceConfig(*app));
    sections = std::make_unique<SectionSet>(*app);
    snapshot = LoadPagesFromConfig(*sections, *app);
    // Every record field starts equal to the snapshot, so a store sees only the edits a test makes
    // afterwards; the unchanged-page test relies on this.
    network.serverIp = snapshot.serverIp;
    network.gateway = snapshot.gateway;
    network.netMask = snapshot.netMask;
    network.webPort = snapshot.webPort;
    network.ipType = snapshot.ipType;
    network.bitRateIndex = snapshot.bitRateIndex;
    network.pppoeUser = snapshot.pppoeUser;
    network.pppoePassword = snapshot.pppoePassword;
    ftp.server = snapshot.ftpServer;
    ftp.user = snapshot.ftpUser;
    ftp.password = snapshot.ftpPassword;
    ftp.directory = snapshot.ftpDirectory;
    ftp.port = snapshot.ftpPort;
  }

  // APPLY's walk with the listed pages shown, through the real stores and the logged-in device.
  int apply(std::vector<PageNumber> shown = {PageNumber::Network}) {
    WalkPages walk;
    // Slots are indexed by page number; each holds its record, no page yet and a store that casts
    // the record back to its own type. Pages are filled only for the numbers in shown, so
    // apply({}) leaves every slot without one.
    walk[static_cast<std::size_t>(PageNumber::Network)] = {&network, nullptr, [](PageRecord& r, StoreContext& c) {
                                                             return StoreNetwork(static_cast<NetworkRecord&>(r), c);
                                                           }};
    walk[static_cast<std::size_t>(PageNumber::Ftp)] = {
        &ftp, nullptr, [](PageRecord& r, StoreContext& c) { return StoreFtp(static_cast<FtpRecord&>(r), c); }};
    std::vector<std::unique_ptr<StandInPage>> pages;
    for (PageNumber number : shown) {
      pages.push_back(std::make_unique<StandInPage>());
      walk[static_cast<std::size_t>(number)].page = pages.back().get();
    }
    // The link's factory returns null, so no window is involved; the device family comes from the
    // section set, which is how the H6N test keeps its sections from being sent.
    DeviceLink device(*sections, [] { return nullptr; });
    ApplyMarks marks;
    StoreContext store{snapshot, *sections, device, marks, *app};
    return RunApplySlots(walk, sections->device().family, store);
  }

  // Where the next request of the client arrives.
  std::string nextRequestEndpoint(const Devsim& devsim) {
    DeviceLink device(*sections, [] { return nullptr; });
    device.SendRequest(tavix::net::kCgiGetdeviceinfo, SessionQuery(tavix::net::kCgiGetdeviceinfo), nullptr, 0);
    const auto infos = devsim.requestsTo("/Getdeviceinfo.cgi");
    // Returns the local endpoint of the latest device-info request the simulator saw, or an empty
    // string if none arrived.
    return infos.empty() ? std::string() : infos.back().local;
  }

  std::vector<std::string> sectionsSent(const Devsim& devsim) const {
    std::vector<std::string> options;
    for (const auto& request : devsim.requestsTo("/SetSysCfg.cgi"))
      options.push_back(request.param("Option").value_or("?") + " " + std::to_string(request.status));
    return options;
  }

  std::unique_ptr<SectionSet> sections;
  ConfigSnapshot snapshot;
  NetworkRecord network;
  FtpRecord ftp;
};

TEST_F(NetworkHandOver, ANewAddressMovesTheNextRequest) {
  Devsim devsim({"--also-listen", "127.0.0.2"});
  connect(devsim);
  network.serverIp = Address(127, 0, 0, 2);
  // apply() gives 1 where a test changes address, port or type and 0 where nothing moves; the IP
  // set still goes to the old address, and only the next request and the stored server name use
  // the new one.
  EXPECT_EQ(apply(), 1);
  EXPECT_EQ(sectionsSent(devsim), std::vector<std::string>{"IP 200"});
  EXPECT_EQ(devsim.requestsTo("/SetSysCfg.cgi")[0].local, "127.0.0.1:" + std::to_string(devsim.port()));
  EXPECT_EQ(nextRequestEndpoint(devsim), "127.0.0.2:" + std::to_string(devsim.port()));
  EXPECT_EQ(app.settings().m_strServerName.get(), "127.0.0.2");
}

TEST_F(NetworkHandOver, ANewPortMovesTheNextRequest) {
  Devsim devsim({"--also-listen", "127.0.0.1:0"});
  connect(devsim);
  // The second listening endpoint's port, picked by the system from :0, becomes the new web port.
  const std::uint16_t other = devsim.endpoints()[1].port;
  network.webPort = other;
  EXPECT_EQ(apply(), 1);
  EXPECT_EQ(nextRequestEndpoint(devsim), "127.0.0.1:" + std::to_string(other));
}

TEST_F(NetworkHandOver, DhcpWithADomainMovesTheNextRequestThere) {
  Devsim devsim({"--also-listen", "127.0.0.2"});
  connect(devsim);
  ASSERT_TRUE(sections->setText(FieldId::SmtpDdnsDomain, "127.0.0.2"));
  network.ipType = 2;
  EXPECT_EQ(apply(), 1);
  EXPECT_EQ(nextRequestEndpoint(devsim), "127.0.0.2:" + std::to_string(devsim.port()));
}

TEST_F(NetworkHandOver, DhcpWithADomainReadAsAnotherNumberLeavesTheClientWhereItIs) {
  // Each domain is 127.0.0.8 to the system, where the simulator also listens.
  for (const char* domain : {"0x7f.0.0.8", "127.0.0.010"}) {
    SCOPED_TRACE(domain);
    Devsim devsim({"--also-listen", "127.0.0.8"});
    connect(devsim);
    ASSERT_TRUE(sections->setText(FieldId::SmtpDdnsDomain, domain));
    network.ipType = 2;
    EXPECT_EQ(apply(), 1);
    EXPECT_EQ(sectionsSent(devsim), std::vector<std::string>{"IP 200"});
    const std::string here = "127.0.0.1:" + std::to_string(devsim.port());
    EXPECT_EQ(nextRequestEndpoint(devsim), here);
    EXPECT_EQ(nextRequestEndpoint(devsim), here);
    EXPECT_EQ(app.settings().m_strServerName.get(), "127.0.0.1");
    for (const auto& request : devsim.requests()) EXPECT_EQ(request.local.rfind("127.0.0.8:", 0), std::string::npos);
  }
}

TEST_F(NetworkHandOver, NothingMovesWhenTheDeviceDidNotTakeTheChange) {
  struct Case {
    const char* name;
    std::vector<std::string> devsimArgs;
    std::function<void(NetworkRecord&, SectionSet&)> edit;
    std::vector<std::string> sent;
    std::vector<QString> boxes;
  };
  // A port of 70000 stops before any send; a status of 500 sends IP and shows a box; PPPoE or DHCP
  // without a domain sends IP but has nowhere to move. In every case both pending flags stay clear
  // and the next request stays on 127.0.0.1.
  const Case kCases[] = {
      {"port outside 1-65535", {}, [](NetworkRecord& r, SectionSet&) {
         r.serverIp = Address(127, 0, 0, 2);
         r.webPort = 70000;
       }, {}, {}},
      {"failed IP", {"--fault", "/SetSysCfg.cgi=status-500"}, [](NetworkRecord& r, SectionSet&) {
         r.serverIp = Address(127, 0, 0, 2);
       }, {"IP 500"}, {"Change System Config is failed"}},
      {"PPPoE without a domain", {}, [](NetworkRecord& r, SectionSet& s) {
         s.setText(FieldId::SmtpDdnsDomain, "");
         r.ipType = 1;
       }, {"IP 200"}, {}},
      {"DHCP without a domain", {}, [](NetworkRecord& r, SectionSet& s) {
         s.setText(FieldId::SmtpDdnsDomain, "");
         r.ipType = 2;
       }, {"IP 200"}, {}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"--also-listen", "127.0.0.2"};
    args.insert(args.end(), c.devsimArgs.begin(), c.devsimArgs.end());
    Devsim devsim(args);
    connect(devsim);
    clearBoxes();
    c.edit(network, *sections);
    apply();
    EXPECT_EQ(sectionsSent(devsim), c.sent) << c.name;
    EXPECT_EQ(boxTexts(), c.boxes) << c.name;
    EXPECT_FALSE(g_fPendingServer) << c.name;
    EXPECT_FALSE(g_fPendingWebPort) << c.name;
    devsim.setControl("");
    EXPECT_EQ(nextRequestEndpoint(devsim), "127.0.0.1:" + std::to_string(devsim.port())) << c.name;
  }
}

TEST_F(NetworkHandOver, AnUnchangedPageSendsNothingAndAsksForNoWait) {
  Devsim devsim;
  connect(devsim);
  EXPECT_EQ(apply(), 0);
  EXPECT_TRUE(sectionsSent(devsim).empty());
}

TEST_F(NetworkHandOver, TheH6NFamilyNeverSendsItsNetworkSections) {
  Devsim devsim({"--model", "H61N", "--firmware", "1010"});
  connect(devsim);
  network.serverIp = Address(127, 0, 0, 2);
  network.pppoeUser = "someone";
  EXPECT_EQ(apply(), 0);
  EXPECT_TRUE(sectionsSent(devsim).empty());
}

TEST_F(NetworkHandOver, RecorderFirmware3000SendsIpOnEveryApply) {
  Devsim devsim({"--firmware", "3000"});
  connect(devsim);
  // Firmware 3000 sends IP on every apply even with nothing changed, yet returns 0; with no page
  // shown nothing is sent, so the count stays at 2.
  EXPECT_EQ(apply(), 0);
  EXPECT_EQ(apply(), 0);
  EXPECT_EQ(sectionsSent(devsim), (std::vector<std::string>{"IP 200", "IP 200"}));
  EXPECT_TRUE(apply({}) == 0);
  EXPECT_EQ(sectionsSent(devsim).size(), 2u);
}

TEST_F(NetworkHandOver, OlderFirmwareSendsTheOlderPppoeLayoutFirst) {
  Devsim devsim({"--firmware", "1046", "--log-secrets"});
  connect(devsim);
  network.pppoeUser = "dialer";
  network.netMask = Address(255, 255, 0, 0);
  EXPECT_EQ(apply(), 1);
  // With firmware 1046 a PPPoE change first sends a 68-byte PPPOE section, whose user name sits at
  // offset 36 followed by a zero byte, and then IP.
  EXPECT_EQ(sectionsSent(devsim), (std::vector<std::string>{"PPPOE 200", "IP 200"}));
  const std::string body = devsim.requestsTo("/SetSysCfg.cgi")[0].body;
  ASSERT_EQ(body.size(), 68u);
  EXPECT_EQ(body.substr(36, 7), std::string("dialer\0", 7));
}

TEST_F(NetworkHandOver, AFailedFtpSendIsReportedAndAChangedAddressStillGoes) {
  // As the sent list shows, only the first SetSysCfg fails: FTP gets 500 and a box, while the IP
  // send succeeds and still moves the next request.
  Devsim devsim({"--fault", "/SetSysCfg.cgi=status-500:1", "--also-listen", "127.0.0.2"});
  connect(devsim);
  ftp.port = 2121;
  network.serverIp = Address(127, 0, 0, 2);
  EXPECT_EQ(apply({PageNumber::Ftp, PageNumber::Network}), 1);
  EXPECT_EQ(sectionsSent(devsim), (std::vector<std::string>{"FTP 500", "IP 200"}));
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Change System Config is failed"});
  EXPECT_EQ(nextRequestEndpoint(devsim), "127.0.0.2:" + std::to_string(devsim.port()));
}

}  // namespace
