#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "app/session_globals.h"
#include "sections/field_table.h"
#include "support_qt/layout_key_sequences.h"
#include "sysdlg/controls/address_typing.h"
#include "sysdlg/controls/ipv4_edit.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/typed_families.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;
using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

// An address as the user types it, key by key or through the clipboard (the script's keys as
// TypeAddress reads them), and the four numbers it must reach the device as.
struct Typing {
  const char* script;
  const char* clipboard;
  unsigned char bytes[4];
};
// The server's own address moves the client there: those typings are loopback addresses, and the
// simulator serves on each of them.
const Typing kServerTypings[] = {
    {"127.168.1.20", "", {127, 168, 1, 20}},
    {"127168100200", "", {127, 168, 100, 200}},
    {"127.0.9<<1.1.5", "", {127, 1, 1, 5}},
    {"|", "127.64.7.20", {127, 64, 7, 20}},
    {"127.2.3.4{{{5", "", {127, 2, 53, 4}},
    {"1.1.|", " 127.9.8.7 ", {127, 9, 8, 7}},
};
const Typing kTypings[] = {
    {"192.168.1.2", "", {192, 168, 1, 2}},
    {"255.255.255.0", "", {255, 255, 255, 0}},
    {"192.168.1.20", "", {192, 168, 1, 20}},
    {"10.0.0.138<<<<<3.4", "", {10, 0, 3, 4}},
    {"|", "192.168.7.20", {192, 168, 7, 20}},
    {"8.8.4.4{{{{{{}}0", "", {8, 80, 4, 4}},
    {"255255248000", "", {255, 255, 248, 0}},
    {"192.168.5.7", "", {192, 168, 5, 7}},
    {"192.168.100.200", "", {192, 168, 100, 200}},
    {"192[Shift].168[AltGr].1[CapsLock].2", "", {192, 168, 1, 2}},
    {"172[KeypadDecimal]16[KeypadSeparator]254[KeypadDecimal]1", "", {172, 16, 254, 1}},
};

// Besides the typed families, the recorders of 8 and 4 channels and the rest of the H6N family.
const tavix::test::TypedFamily kMoreAddressModels[] = {
    {"K43R", {"--model", "K43R", "--firmware", "1046"}},
    {"K45R", {"--model", "K45R", "--firmware", "1046"}},
    {"H63N", {"--model", "H63N", "--firmware", "1046"}},
    {"H65N", {"--model", "H65N", "--firmware", "1046"}},
};
const tavix::test::KeyboardLayout kAddressKeyboards[] = {tavix::test::KeyboardLayout::Us,
                                                         tavix::test::KeyboardLayout::French};

struct AddressControl {
  const char* caption;
  PageNumber page;
  int id;
  ts::FieldId field;
  const char* section;
};
const AddressControl kControls[] = {
    {"Network", PageNumber::Network, 1248, IpServerAddress, "IP"},
    {"Network", PageNumber::Network, 1249, IpGateway, "IP"},
    {"Network", PageNumber::Network, 1250, IpNetMask, "IP"},
    {"DDNS", PageNumber::Ddns, 1251, DnsServer, "DNS"},
};

// Every family of the typed tests, then the recorders of 8 and 4 channels and the rest of the H6N
// family, each a test of its own so that a slow family cannot eat another's time.
std::vector<tavix::test::TypedFamily> AddressFamilies() {
  std::vector<tavix::test::TypedFamily> families(std::begin(tavix::test::kTypedFamilies),
                                                 std::end(tavix::test::kTypedFamilies));
  families.insert(families.end(), std::begin(kMoreAddressModels), std::end(kMoreAddressModels));
  return families;
}

class TypedAddresses : public ::testing::TestWithParam<std::size_t>, protected tavix::test::RecorderPagesFixture {
 protected:
  void TearDown() override {
    g_fPendingServer = 0;
    g_fPendingWebPort = 0;
  }
};

// Every address control of the family, each typed a different way in each round, on a US and on a
// French keyboard: APPLY sends the four numbers as typed.
TEST_P(TypedAddresses, EveryAddressControlSendsTheFourNumbersTyped) {
  const std::size_t familyIndex = GetParam();
  const tavix::test::TypedFamily family = AddressFamilies().at(familyIndex);
  std::vector<std::string> args;
  for (const Typing& t : kServerTypings)
    for (const std::string& also :
         {std::string("--also-listen"), std::to_string(t.bytes[0]) + "." + std::to_string(t.bytes[1]) + "." +
                                            std::to_string(t.bytes[2]) + "." + std::to_string(t.bytes[3])})
      args.push_back(also);
  std::size_t typedCount = 0;
  for (std::size_t k = 0; k < std::size(kAddressKeyboards); ++k) {
    const tavix::test::KeyboardLayout layout = kAddressKeyboards[k];
    // Each family and keyboard types the controls from its own place in the tables.
    const std::size_t round = familyIndex * std::size(kAddressKeyboards) + k;
    SCOPED_TRACE(std::string(family.name) + ", " + LayoutName(layout) + " keyboard, round " + std::to_string(round));
    std::vector<std::string> familyArgs = family.args;
    familyArgs.insert(familyArgs.end(), args.begin(), args.end());
    Devsim devsim(familyArgs);
    ASSERT_TRUE(open(devsim));
    clearBoxes();
    const tavix::sysdlg::SectionSet before(*app);
    struct Expected {
      const AddressControl* control;
      const Typing* typing;
    };
    std::vector<Expected> typed;
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
      const AddressControl& c = kControls[i];
      if (!select(c.caption)) continue;
      auto* address = on<tavix::sysdlg::Ipv4Edit>(c.page, c.id);
      if (!address->isVisibleTo(sheet->page(c.page)) || !address->isEnabled()) continue;
      const Typing& t = c.field == IpServerAddress ? kServerTypings[round % std::size(kServerTypings)]
                                                   : kTypings[(round + i) % std::size(kTypings)];
      tavix::test::TypeAddress(address, t.script, t.clipboard, layout);
      typed.push_back({&c, &t});
    }
    if (typed.empty()) continue;
    typedCount += typed.size();
    button(8001)->click();
    EXPECT_EQ(sheet->window(), nullptr);
    EXPECT_TRUE(boxTexts().empty()) << boxTexts().front().toStdString();
    for (const Expected& e : typed) {
      const ts::FieldDescriptor* field = ts::FindField(e.control->field, before.device());
      ASSERT_NE(field, nullptr);
      const std::string body = Body(devsim, e.control->section);
      ASSERT_GE(body.size(), field->offset + 4u) << e.control->id;
      EXPECT_EQ(body.substr(field->offset, 4), std::string(reinterpret_cast<const char*>(e.typing->bytes), 4))
          << e.control->caption << " " << e.control->id << " typed " << e.typing->script << e.typing->clipboard
          << " on a " << LayoutName(layout) << " keyboard";
    }
  }
  // The H6N family shows no address control; every other family shows all four.
  const bool h6n = std::string(family.name).starts_with("H6");
  EXPECT_EQ(typedCount, h6n ? 0u : std::size(kControls) * std::size(kAddressKeyboards));
}

INSTANTIATE_TEST_SUITE_P(EachFamily, TypedAddresses, ::testing::Range<std::size_t>(0, AddressFamilies().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string name;
                           for (const char c : std::string(AddressFamilies().at(info.param).name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name + "_" + std::to_string(info.param);
                         });

}  // namespace
