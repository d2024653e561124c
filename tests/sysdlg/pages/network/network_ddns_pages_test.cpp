/*
 * Tests of the Network and DDNS pages in a full sheet, each opening a fresh simulated device whose
 * model, firmware or raw sections are chosen per case. IpImage builds a raw IP section for the
 * device to serve. The tests check which controls are shown, greyed or checked, how the web port
 * filter clamps typing, and which sections APPLY sends.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "sysdlg/sheet/pages_fixture.h"

using tavix::sysdlg::Ipv4Edit;
using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

// Builds the 24-byte IP section: the three 4-byte addresses from offset 4, the port low byte first
// at 16 and 17, the type at 22 and the bit-rate index at 23; port 80 puts 80 at byte 16 and 0 at
// byte 17.
std::vector<unsigned char> IpImage(int type, int port = 80, int bitRate = 0) {
  std::vector<unsigned char> ip(24, 0);
  const unsigned char addresses[] = {127, 0, 0, 1, 255, 0, 0, 0, 127, 0, 0, 1};
  std::copy(std::begin(addresses), std::end(addresses), ip.begin() + 4);
  ip[16] = static_cast<unsigned char>(port & 0xFF);
  ip[17] = static_cast<unsigned char>(port >> 8);
  ip[22] = static_cast<unsigned char>(type);
  ip[23] = static_cast<unsigned char>(bitRate);
  return ip;
}

class NetworkDdnsPages : public ::testing::Test, protected tavix::test::PagesFixture {};

TEST_F(NetworkDdnsPages, APppoeDeviceOpensWithItsAccountShownAndAddressesGrey) {
  // Types 1 and 3 both open with radio 1253 checked, the address edits greyed and area 1394 shown;
  // clicking 1252 reverses that.
  for (int type : {1, 3}) {
    Devsim devsim({"--section", sectionArg("IP", IpImage(type))});
    ASSERT_TRUE(open(devsim));
    EXPECT_TRUE(on<QRadioButton>(PageNumber::Network, 1253)->isChecked()) << type;
    EXPECT_FALSE(on<QRadioButton>(PageNumber::Network, 1252)->isChecked());
    EXPECT_FALSE(on(PageNumber::Network, 1248)->isEnabled());
    EXPECT_FALSE(on(PageNumber::Network, 1250)->isEnabled());
    EXPECT_TRUE(on(PageNumber::Network, 1394)->isVisibleTo(sheet->page(PageNumber::Network)));
    EXPECT_EQ(on<QLineEdit>(PageNumber::Network, 1043)->text(), "pppuser");
    on<QRadioButton>(PageNumber::Network, 1252)->click();
    EXPECT_TRUE(on(PageNumber::Network, 1248)->isEnabled());
    EXPECT_FALSE(on(PageNumber::Network, 1394)->isVisibleTo(sheet->page(PageNumber::Network)));
  }
}

TEST_F(NetworkDdnsPages, BitRateShowsOnlyOnNewRecordersAndP20T) {
  struct Case {
    const char* model;
    const char* firmware;
    bool shown;
  };
  // Controls 1526 and 1464 show for K41R from firmware 3000 and for P20T, but not for K41R 2999 or
  // K47R.
  constexpr Case kCases[] = {{"K41R", "2999", false}, {"K41R", "3000", true}, {"P20T", "1100", true},
                             {"K47R", "1100", false}};
  for (const Case& c : kCases) {
    Devsim devsim({"--model", c.model, "--firmware", c.firmware});
    ASSERT_TRUE(open(devsim));
    EXPECT_EQ(on(PageNumber::Network, 1526)->isVisibleTo(sheet->page(PageNumber::Network)), c.shown) << c.model;
    EXPECT_EQ(on(PageNumber::Network, 1464)->isVisibleTo(sheet->page(PageNumber::Network)), c.shown) << c.model;
  }
}

TEST_F(NetworkDdnsPages, TheH6NFamilyShowsNothingOnNetwork) {
  Devsim devsim({"--model", "H61N"});
  ASSERT_TRUE(open(devsim));
  for (int id : {1248, 1040, 1252, 1253, 1254, 1394, 1526})
    EXPECT_FALSE(on(PageNumber::Network, id)->isVisibleTo(sheet->page(PageNumber::Network))) << id;
}

TEST_F(NetworkDdnsPages, TypingTheWebPortKeepsItWithinRangeAndAnEmptyPortKeepsThePage) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  QLineEdit* port = on<QLineEdit>(PageNumber::Network, 1040);
  // Typing clamps rather than refuses: 70000 becomes 9999, 0 becomes 1 and non-digits drop, so 8a0
  // becomes 80; only an empty port stops the switch to FTP, with one box.
  type(port, "70000");
  EXPECT_EQ(port->text(), "9999");
  type(port, "0");
  EXPECT_EQ(port->text(), "1");
  type(port, "8a0");
  EXPECT_EQ(port->text(), "80");
  type(port, "");
  EXPECT_FALSE(select("FTP"));
  EXPECT_EQ(selected(), "Network");
  EXPECT_EQ(boxTexts(), std::vector<QString>{"You should type the port number"});
}

TEST_F(NetworkDdnsPages, AutoDnsAppearsForDhcpRecordersAndGreysTheAddress) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  // The automatic-DNS box on DDNS follows the Network choice made before each visit: shown after
  // 1254, hidden after 1252, and the address 1251 is enabled again once it hides.
  on<QRadioButton>(PageNumber::Network, 1254)->click();
  ASSERT_TRUE(select("DDNS"));
  QCheckBox* autoDns = on<QCheckBox>(PageNumber::Ddns, 1469);
  EXPECT_TRUE(autoDns->isVisibleTo(sheet->page(PageNumber::Ddns)));
  autoDns->click();
  EXPECT_FALSE(on(PageNumber::Ddns, 1251)->isEnabled());
  ASSERT_TRUE(select("Network"));
  on<QRadioButton>(PageNumber::Network, 1252)->click();
  ASSERT_TRUE(select("DDNS"));
  EXPECT_FALSE(autoDns->isVisibleTo(sheet->page(PageNumber::Ddns)));
  EXPECT_TRUE(on(PageNumber::Ddns, 1251)->isEnabled());
}

TEST_F(NetworkDdnsPages, PartnerDevicesShowTheirFixedProvider) {
  struct Case {
    DWORD capability;
    bool list;
    const char* label;
  };
  constexpr Case kCases[] = {{0x2, true, ""}, {0x202, false, "KAVEL"}, {0x82, false, "TARNWOVEN"}};
  for (const Case& c : kCases) {
    Devsim devsim;
    ASSERT_TRUE(open(devsim));
    // Set after open but before DDNS is first selected, so the page sees the new value; 0x200 or
    // 0x80 beside 0x2 swaps the provider list 1195 for the fixed label 1527.
    app->dw_Capability = c.capability;  // as the session's set-up reads it from "INF"
    ASSERT_TRUE(select("DDNS"));
    QWidget* page = sheet->page(PageNumber::Ddns);
    EXPECT_EQ(on(PageNumber::Ddns, 1195)->isVisibleTo(page), c.list) << c.capability;
    EXPECT_EQ(on(PageNumber::Ddns, 1527)->isVisibleTo(page), !c.list) << c.capability;
    if (!c.list) {
      EXPECT_EQ(on<QLabel>(PageNumber::Ddns, 1527)->text(), c.label);
    }
  }
}

TEST_F(NetworkDdnsPages, PppoeWithDynamicDnsOffIsRefusedUntilItIsEnabled) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  on<QRadioButton>(PageNumber::Network, 1253)->click();
  ASSERT_TRUE(select("DDNS"));
  // With PPPoE chosen and dynamic DNS off through 1381, APPLY is refused with one box and nothing
  // sent; turning it on with 1380 and giving an address lets APPLY send SMTP then IP and close the
  // sheet.
  on<QRadioButton>(PageNumber::Ddns, 1381)->click();
  EXPECT_FALSE(on(PageNumber::Ddns, 1040)->isEnabled());
  button(8001)->click();
  EXPECT_NE(sheet->window(), nullptr);
  EXPECT_EQ(boxTexts().size(), 1u);
  EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());
  on<QRadioButton>(PageNumber::Ddns, 1380)->click();
  type(on<QLineEdit>(PageNumber::Ddns, 1042), "127.0.0.1");
  button(8001)->click();
  EXPECT_EQ(sheet->window(), nullptr);
  EXPECT_EQ(tavix::test::SetOptions(devsim), (std::vector<std::string>{"SMTP", "IP"}));
}

}  // namespace
