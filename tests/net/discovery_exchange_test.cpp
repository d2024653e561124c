#include "net/discovery_exchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/session_globals.h"
#include "net/blocking_socket.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "support/devsim_fixture.h"
#include "support/discovery_loopback.h"
#include "support/trace_log_file.h"
#include "settings/temp_folder.h"

using tavix::net::ApplyDiscoveryTarget;
using tavix::net::BuildDiscoveryChange;
using tavix::net::DiscoveryAddressText;
using tavix::net::DiscoveryChangeResult;
using tavix::net::DiscoveryMacText;
using tavix::net::DiscoverySearchEnd;
using tavix::net::DiscoverySettings;
using tavix::net::DiscoveryTarget;
using tavix::net::kDiscoveryPacketSize;
using tavix::net::RunDiscoveryChange;
using tavix::net::RunDiscoverySearch;

namespace {

using tavix::testsupport::Devsim;
using tavix::testsupport::DiscoveryLoopback;

constexpr auto kLogBound = std::chrono::seconds(60);

// Collects a search's answers. Until the answers the test waits for are in, the search's clock runs
// four times slower than nominal, so a simulator just started on a busy machine has 20 s to answer
// within the 5 s of silence; after the last of them the clock runs at `compressed`, so only the
// silence that ends the search is shortened.
class AnswersThenSilence {
 public:
  static constexpr double kAnswerScale = 4.0;

  AnswersThenSilence(std::size_t expected, double compressed) : expected_(expected), compressed_(compressed) {
    tavix::platform::setTimeScale(kAnswerScale);
  }
  std::function<void(const DiscoveryPacket&)> collect() {
    return [this](const DiscoveryPacket& p) {
      replies.push_back(p);
      if (replies.size() == expected_) tavix::platform::setTimeScale(compressed_);
    };
  }

  std::vector<DiscoveryPacket> replies;

 private:
  std::size_t expected_;
  double compressed_;
};

class DiscoveryExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalIpAddress.set("127.0.0.1");
    tavix::platform::setMessageBoxSink([this](std::string_view text) { boxes.emplace_back(text); });
  }
  void TearDown() override {
    tavix::platform::setMessageBoxSink(nullptr);
    tavix::platform::setTimeScale(1.0);
  }

  // The datagrams the simulator logged with the keyword, waiting for `count` of them.
  static std::vector<tavix::testsupport::DevsimRequest> received(const Devsim& sim, std::string_view path,
                                                                std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + kLogBound;
    auto got = sim.requestsTo(path);
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      got = sim.requestsTo(path);
    }
    return got;
  }

  static DiscoveryTarget targetOf(const std::string& mac) {
    DiscoveryTarget t;
    t.mac = mac;
    t.address = "192.168.1.20";
    t.netMask = "255.255.255.0";
    t.gateway = "192.168.1.1";
    t.dns = "192.168.1.1";
    t.webPort = 80;
    return t;
  }

  std::vector<std::string> boxes;
  DiscoveryLoopback loop;
};

}  // namespace

TEST_F(DiscoveryExchange, SearchCollectsEveryAnswerAndTheDeviceLogsTheRequest) {
  Devsim sim(loop.devsimArgs({"--discovery-device", "000e531a2b3c,83,192.168.1.20,80", "--discovery-device",
                              "000e531a2b3d,90,192.168.1.21,8080,20"}));
  ASSERT_TRUE(sim.started());
  AnswersThenSilence answers(2, 0.05);
  auto settings = loop.settings();
  EXPECT_EQ(RunDiscoverySearch(settings, "127.0.0.1", answers.collect()), DiscoverySearchEnd::Finished);
  const auto& replies = answers.replies;
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(DiscoveryMacText(replies[0].abyMac), "00:0e:53:1a:2b:3c");
  EXPECT_EQ(DiscoveryAddressText(replies[0].abyIP), "192.168.1.20");
  EXPECT_EQ(replies[1].byTypeOrStatus, 90);
  EXPECT_EQ(replies[1].wPort, 8080);
  const auto logged = received(sim, "udp:QN_SEARCH", 1);
  ASSERT_EQ(logged.size(), 1u);
  ASSERT_EQ(logged[0].body.size(), kDiscoveryPacketSize);
  EXPECT_EQ(logged[0].body[16], 1);
  EXPECT_EQ(logged[0].body.substr(56, 4), std::string("\x7f\x00\x00\x01", 4));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DiscoveryExchange, TheSimulatorAnswersWithItsModelsOwnType) {
  struct Case {
    const char* model;
    BYTE type;
    std::string_view name;
  };
  constexpr Case kCases[] = {{"K41R", 87, "16CH MPEG4 DVR"}, {"K43R", 85, "8CH MPEG4 DVR"},
                             {"K45R", 83, "4CH MPEG4 DVR"},  {"K47R", 50, "Video Server"},
                             {"P20T", 50, "Video Server"},   {"H61N", 50, "Video Server"},
                             {"H65N", 50, "Video Server"}};
  for (const auto& c : kCases) {
    DiscoveryLoopback own;
    Devsim sim(own.devsimArgs({"--model", c.model}));
    ASSERT_TRUE(sim.started()) << c.model;
    AnswersThenSilence answers(1, 0.05);
    RunDiscoverySearch(own.settings(), "127.0.0.1", answers.collect());
    const auto& replies = answers.replies;
    ASSERT_EQ(replies.size(), 1u) << c.model;
    EXPECT_EQ(replies[0].byTypeOrStatus, c.type) << c.model;
    EXPECT_EQ(SearchDeviceTypeNames(replies[0].byTypeOrStatus), c.name) << c.model;
  }
}

TEST_F(DiscoveryExchange, SilenceEndsTheSearchAndALateAnswerIsNotRead) {
  // The late device answers 30 s (real) after the request. Once the first answer is in, the
  // clock runs ten times faster: the 5 s of silence pass in half a second, long before the late
  // answer, while the window, opened wide to ten minutes (a minute here), would still wait for it.
  // So only the silence can end the search before the late answer is read.
  Devsim sim(loop.devsimArgs({"--discovery-device", "000e531a2b3c,83,192.168.1.20,80", "--discovery-device",
                              "000e531a2b3d,83,192.168.1.21,80,30000"}));
  ASSERT_TRUE(sim.started());
  auto settings = loop.settings();
  settings.searchWindowMs = 600000;
  AnswersThenSilence answers(1, 0.1);
  EXPECT_EQ(RunDiscoverySearch(settings, "127.0.0.1", answers.collect()), DiscoverySearchEnd::Finished);
  const auto& replies = answers.replies;
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(DiscoveryMacText(replies[0].abyMac), "00:0e:53:1a:2b:3c");
}

TEST_F(DiscoveryExchange, SearchWithTheAnswerPortTakenEndsAtOnce) {
  CBlockingSocket holder;
  holder.Create(SOCK_DGRAM);
  holder.Bind(CSocketAddress("0.0.0.0", loop.replyPort));
  int calls = 0;
  EXPECT_EQ(RunDiscoverySearch(loop.settings(), "127.0.0.1", [&](const DiscoveryPacket&) { ++calls; }),
            DiscoverySearchEnd::BindFailed);
  EXPECT_EQ(calls, 0);
}

TEST_F(DiscoveryExchange, StopRequestEndsTheSearchWait) {
  // No responder: the search would wait its full silence of ten minutes.
  auto settings = loop.settings();
  settings.searchSilenceMs = 600000;
  settings.searchWindowMs = 600000;
  // Shared with the worker, which may outlive a failed test.
  const auto end = std::make_shared<std::atomic<int>>(-1);
  auto worker = tavix::platform::startThread("search", [settings, end] {
    *end = static_cast<int>(RunDiscoverySearch(settings, "127.0.0.1", [](const DiscoveryPacket&) {}));
    return 0u;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  tavix::platform::requestStop(worker);
  // The worker's own end decides, well before the test's time-out.
  EXPECT_EQ(tavix::platform::waitOne(worker, TAVIX_TEST_TIMEOUT_MS / 2), 0);
  EXPECT_EQ(end->load(), static_cast<int>(DiscoverySearchEnd::Stopped));
  tavix::platform::closeHandle(worker);
}

TEST_F(DiscoveryExchange, ChangeTakesOnlyTheAddressedDevicesAnswer) {
  struct Case {
    const char* status;
    DiscoveryChangeResult result;
    BYTE code;
  };
  const Case cases[] = {{"0", DiscoveryChangeResult::Replied, 0},
                        {"1", DiscoveryChangeResult::Replied, 1},
                        {"2", DiscoveryChangeResult::Replied, 2},
                        {"7", DiscoveryChangeResult::Replied, 7},
                        {"none", DiscoveryChangeResult::Timeout, 0}};
  for (const auto& c : cases) {
    // Only the unanswered change waits out its 12 s, compressed; an answer ends the wait
    // at once, so those cases keep real time and a busy machine cannot miss one.
    tavix::platform::setTimeScale(c.result == DiscoveryChangeResult::Timeout ? 0.02 : 1.0);
    DiscoveryLoopback own;
    Devsim sim(own.devsimArgs({"--discovery-device", "000e531a2b3c,83,192.168.1.20,80", "--discovery-status", c.status,
                               "--discovery-noise"}));
    ASSERT_TRUE(sim.started());
    const auto request = BuildDiscoveryChange(DISC_CMD_SET_IP, targetOf("00:0e:53:1a:2b:3c"), "admin", "admin");
    const auto outcome = RunDiscoveryChange(own.settings(), "127.0.0.1", request, 12000);
    EXPECT_EQ(outcome.result, c.result) << c.status;
    EXPECT_EQ(outcome.status, c.code) << c.status;
    const auto logged = received(sim, "udp:QN_SET_IP", 1);
    ASSERT_EQ(logged.size(), 1u) << c.status;
    EXPECT_EQ(logged[0].body.substr(18, 6), std::string("\x00\x0e\x53\x1a\x2b\x3c", 6));
    // The simulator's log masks the account's password.
    EXPECT_EQ(logged[0].body.substr(40, 16), std::string(16, '*'));
  }
}

TEST_F(DiscoveryExchange, ResetOfAnotherDeviceTimesOut) {
  Devsim sim(loop.devsimArgs({"--discovery-device", "000e531a2b3c,83,192.168.1.20,80", "--discovery-noise"}));
  ASSERT_TRUE(sim.started());
  tavix::platform::setTimeScale(0.02);
  const auto request = BuildDiscoveryChange(DISC_CMD_RESET, targetOf("00:0e:53:1a:2b:99"), "admin", "admin");
  EXPECT_EQ(RunDiscoveryChange(loop.settings(), "127.0.0.1", request, 7000).result, DiscoveryChangeResult::Timeout);
  EXPECT_EQ(received(sim, "udp:QN_RESET", 1).size(), 1u);
}

TEST(DiscoveryTarget, TakesOnlyLoopbackDestinations) {
  struct Case {
    const char* text;
    const char* why;  // empty when taken
    const char* address;
    WORD port;
    WORD reply;
  };
  constexpr Case kCases[] = {
      {"127.0.0.1:7777", "", "127.0.0.1", 7777, 3332},
      {"127.0.0.2:9000:9001", "", "127.0.0.2", 9000, 9001},
      {"255.255.255.255:7777", "the address is not a loopback address (127.x.x.x)", "", 0, 0},
      {"192.168.1.255:7777", "the address is not a loopback address (127.x.x.x)", "", 0, 0},
      {"127.0.0.1", "no port: ADDRESS:PORT[:REPLYPORT] is taken", "", 0, 0},
      {"127.0.0.1:0", "the port is not a number from 1 to 65535", "", 0, 0},
      {"127.0.0.1:70000", "the port is not a number from 1 to 65535", "", 0, 0},
      {"127.0.0.1:7777:x", "the reply port is not a number from 1 to 65535", "", 0, 0},
      {"localhost:7777", "the address is not four plain numbers", "", 0, 0},
      // Other forms the system reads as loopback numbers: only the four plain numbers are read.
      {"0x7f.0.0.9:3333:3334", "the address is not four plain numbers", "", 0, 0},
      {"127.0.0.011:3333", "the address is not four plain numbers", "", 0, 0},
      {"127.9:3333", "the address is not four plain numbers", "", 0, 0},
      {"2130706441:3333", "the address is not four plain numbers", "", 0, 0},
  };
  for (const auto& c : kCases) {
    DiscoverySettings s;
    EXPECT_EQ(ApplyDiscoveryTarget(c.text, s), c.why) << c.text;
    if (*c.why == '\0') {
      EXPECT_EQ(s.destination, c.address) << c.text;
      EXPECT_EQ(s.destinationPort, c.port) << c.text;
      EXPECT_EQ(s.replyPort, c.reply) << c.text;
    } else {
      EXPECT_EQ(s.destination, "255.255.255.255") << c.text;
    }
  }
}

// The environment's target: unset or empty leaves the family's search, a taken one replaces its
// destination, and any other is refused with its reason, never left to search the network.
TEST(DiscoveryTarget, ATargetNotTakenIsRefusedWithItsReason) {
  struct Case {
    const char* target;
    const char* refused;
    const char* destination;
    WORD sourcePort;
  };
  const Case kCases[] = {
      {nullptr, "", "255.255.255.255", tavix::net::kDiscoverySearchPort},
      {"", "", "255.255.255.255", tavix::net::kDiscoverySearchPort},
      {"127.0.0.9:4000", "", "127.0.0.9", 0},
      {"localhost:7777",
       "TAVIX_DISCOVERY_TARGET \"localhost:7777\" refused: the address is not four plain numbers",
       "255.255.255.255", tavix::net::kDiscoverySearchPort},
      {"10.1.2.3:7777",
       "TAVIX_DISCOVERY_TARGET \"10.1.2.3:7777\" refused: the address is not a loopback address (127.x.x.x)",
       "255.255.255.255", tavix::net::kDiscoverySearchPort},
      {"127.0.0.1:99999",
       "TAVIX_DISCOVERY_TARGET \"127.0.0.1:99999\" refused: the port is not a number from 1 to 65535",
       "255.255.255.255", tavix::net::kDiscoverySearchPort},
  };
  for (const auto& c : kCases) {
    const DiscoverySettings s = tavix::net::DiscoverySettingsForTarget(c.target);
    const char* name = c.target ? c.target : "(unset)";
    EXPECT_EQ(s.refused, c.refused) << name;
    EXPECT_EQ(s.destination, c.destination) << name;
    EXPECT_EQ(s.sourcePort, c.sourcePort) << name;
  }
}

// Refused settings send nothing by any exchange, each saying why in trace.log, and no box is shown.
// The settings still point at a receiver on loopback here, so an exchange that sent anyway is
// caught there, never on the network. A marker sent after the exchange is the first datagram the
// receiver holds only when the exchange sent none before it.
TEST_F(DiscoveryExchange, RefusedSettingsSendNothing) {
  tavix::test::TempFolder folder;
  const tavix::test::TraceLogFile trace(folder.path());
  CBlockingSocket receiver;
  receiver.Create(SOCK_DGRAM);
  receiver.Bind(CSocketAddress("127.0.0.1", loop.devicePort));
  DiscoverySettings settings = loop.settings();
  settings.refused = "TAVIX_DISCOVERY_TARGET \"localhost:7777\" refused: the address is not four plain numbers";
  const auto request = BuildDiscoveryChange(DISC_CMD_RESET, targetOf("00:0e:53:1a:2b:99"), "admin", "admin");
  struct Case {
    const char* name;
    std::function<void()> exchange;
    const char* traced;
  };
  const Case kCases[] = {
      {"search",
       [&] {
         int calls = 0;
         EXPECT_EQ(RunDiscoverySearch(settings, "127.0.0.1", [&](const DiscoveryPacket&) { ++calls; }),
                   DiscoverySearchEnd::Finished);
         EXPECT_EQ(calls, 0);
       },
       "Device search"},
      {"change",
       [&] {
         EXPECT_EQ(RunDiscoveryChange(settings, "127.0.0.1", request, 7000).result,
                   DiscoveryChangeResult::SocketFailed);
       },
       "Device change"},
      {"request", [&] { EXPECT_EQ(tavix::net::SendDiscoveryRequest(settings, "127.0.0.1", request), 1); },
       "Device request"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.exchange();
    CBlockingSocket marker;
    marker.Create(SOCK_DGRAM);
    marker.SendDatagram("marker", 6, CSocketAddress("127.0.0.1", loop.devicePort), 5);
    char got[kDiscoveryPacketSize] = {};
    CSocketAddress from;
    EXPECT_EQ(receiver.ReceiveDatagram(got, sizeof got, from, 60), 6);
    EXPECT_EQ(std::string(got, 6), "marker");
    EXPECT_NE(trace.text().find(std::string(c.traced) + " not sent: " + settings.refused + "\r\n"), std::string::npos)
        << trace.text();
  }
  EXPECT_TRUE(boxes.empty());
}
