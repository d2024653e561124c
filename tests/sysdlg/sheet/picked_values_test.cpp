#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include <map>
#include <string>
#include <vector>

#include "net/sys_cfg_sections.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

// Bytes a device holds at an offset of a section.
struct StoredValue {
  ts::SectionId section;
  std::size_t offset;
  std::string bytes;
};

class PickedValues : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  // A simulator of the model whose sections hold these bytes over their defaults.
  std::vector<std::string> deviceWith(std::vector<std::string> args, const std::vector<StoredValue>& stored) {
    std::map<ts::SectionId, std::vector<BYTE>> images;
    {
      Devsim plain(args);
      EXPECT_TRUE(open(plain));
      const tavix::sysdlg::SectionSet sections(*app);
      for (const StoredValue& s : stored) {
        if (!images.count(s.section)) {
          const std::span<BYTE> bytes = sections.bytes(s.section);
          images[s.section].assign(bytes.begin(), bytes.end());
        }
        std::copy(s.bytes.begin(), s.bytes.end(), images[s.section].begin() + static_cast<std::ptrdiff_t>(s.offset));
      }
    }
    for (const auto& [id, bytes] : images) {
      args.push_back("--section");
      args.push_back(sectionArg(std::string(SysCfgOptionTable[static_cast<std::size_t>(id)].name), bytes));
    }
    return args;
  }
};

// A list whose stored value it cannot show shows no choice, and the user's pick of any item is a
// change that reaches the device, also the item the list would have shown.
TEST_F(PickedValues, AListThatCannotShowTheStoredValueShowsNoChoiceAndAnyPickIsSent) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<StoredValue> stored;
    const char* caption;
    PageNumber page;
    int list;
    int pick;
    StoredValue sent;
  };
  const Case kCases[] = {
      {"recorder alarm duration of 7 s",
       {"--model", "K41R"},
       {{ts::SectionId::Alarm, 6, std::string("\x07\x00", 2)}},
       "Alarm",
       PageNumber::Alarm,
       1294,
       0,
       {ts::SectionId::Alarm, 6, std::string("\x05\x00", 2)}},
      {"P20T bit rate 7",
       {"--model", "P20T"},
       {{ts::SectionId::Ip, 23, "\x07"}},
       "Network",
       PageNumber::Network,
       1526,
       4,
       {ts::SectionId::Ip, 23, "\x04"}},
      {"DDNS provider of an unknown key",
       {"--model", "K41R"},
       {{ts::SectionId::Smtp, 5, "\x01"}, {ts::SectionId::Smtp, 88, std::string("othername\0", 10)}},
       "DDNS",
       PageNumber::Ddns,
       1195,
       0,
       {ts::SectionId::Smtp, 88, std::string("custom\0", 7)}},
      {"K47R peripheral baud rate of 1234",
       {"--model", "K47R", "--firmware", "1010"},
       {{ts::SectionId::Peri, 4, std::string("\xD2\x04\x00\x00", 4)}},
       "Peripheral",
       PageNumber::Peripheral,
       1301,
       0,
       {ts::SectionId::Peri, 4, std::string("\x60\x09\x00\x00", 4)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Devsim devsim(deviceWith(c.args, c.stored));
    ASSERT_TRUE(open(devsim));
    clearBoxes();
    ASSERT_TRUE(select(c.caption));
    auto* list = on<QComboBox>(c.page, c.list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentIndex(), -1);
    ASSERT_TRUE(list->isEnabled());
    list->setCurrentIndex(c.pick);
    emit list->activated(c.pick);
    button(8001)->click();
    EXPECT_TRUE(boxTexts().empty());
    const std::string name(SysCfgOptionTable[static_cast<std::size_t>(c.sent.section)].name);
    const std::string body = Body(devsim, name);
    ASSERT_GE(body.size(), c.sent.offset + c.sent.bytes.size());
    EXPECT_EQ(body.substr(c.sent.offset, c.sent.bytes.size()), c.sent.bytes);
  }
}

// A record switch the device holds as 2 shows YES; picking YES sends the switch as 1.
TEST_F(PickedValues, ARecordSwitchOtherThanZeroOrOneIsSentWhenYesIsPicked) {
  Devsim devsim({"--firmware", "1058", "--recorder-value", "MANUAL=2"});
  ASSERT_TRUE(open(devsim));
  clearBoxes();
  ASSERT_TRUE(select("Record Setting"));
  auto* yes = on<QAbstractButton>(PageNumber::RecordSetting, 1483);
  ASSERT_TRUE(yes->isChecked());
  yes->click();
  button(8001)->click();
  EXPECT_TRUE(boxTexts().empty());
  const auto sent = devsim.requestsTo("/SetRecordSetting.cgi");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("CHMANUALREC"), "1");
  EXPECT_EQ(sent[0].param("MANUAL"), "1");
}

// The four source bits of the K47R alarm byte are written under the bits the device keeps above them.
TEST_F(PickedValues, AK47rAlarmSourceClickKeepsTheBitsAboveTheSources) {
  Devsim devsim(deviceWith({"--model", "K47R", "--firmware", "1010"}, {{ts::SectionId::Alarm, 9, "\xF0"}}));
  ASSERT_TRUE(open(devsim));
  clearBoxes();
  ASSERT_TRUE(select("Alarm"));
  on<QAbstractButton>(PageNumber::Alarm, 1479)->click();  // CH2 Source 1
  button(8001)->click();
  EXPECT_TRUE(boxTexts().empty());
  const std::string body = Body(devsim, "ALARM");
  ASSERT_EQ(body.size(), 24u);
  EXPECT_EQ(static_cast<unsigned char>(body[9]), 0xF1);
}

}  // namespace
