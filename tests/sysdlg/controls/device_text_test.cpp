#include <gtest/gtest.h>

#include <QLineEdit>

#include <string>

#include "support_qt/type_keys.h"
#include "sysdlg/controls/device_text.h"

namespace tavix::sysdlg {
namespace {

using tavix::test::PressKey;
using tavix::test::TypeKeys;

TEST(DeviceTextBytes, AnEditedTextGoesBackInTheEncodingItWasShownIn) {
  struct Case {
    const char* shown;  // UTF-8 of the shown text
    std::string original;
    std::string stored;
  };
  const Case kCases[] = {
      {"B\xC3\xBCro", "B\xFCro", "B\xFCro"},                      // untouched: the bytes as they came
      {"B\xC3\xBCros", "B\xFCro", "B\xFCros"},                    // Latin-1 stays Latin-1
      {"B\xC3\xBCro\xE2\x82\xAC", "B\xFCro", "B\xC3\xBCro\xE2\x82\xAC"},  // a letter Latin-1 lacks: UTF-8
      {"B\xC3\xBCros", "B\xC3\xBCro", "B\xC3\xBCros"},            // UTF-8 stays UTF-8
      {"\xC3\xBC", "plain", "\xC3\xBC"},                          // ASCII is UTF-8
  };
  for (const Case& c : kCases)
    EXPECT_EQ(DeviceTextBytes(QString::fromUtf8(c.shown), c.original), c.stored) << c.shown;
}

TEST(DeviceTextBytes, ACutKeepsWholeLetters) {
  struct Case {
    std::string bytes;
    std::size_t limit;
    std::string cut;
  };
  const Case kCases[] = {{"B\xC3\xBCro-S\xC3\xBC" "d", 8, "B\xC3\xBCro-S"},
                         {"B\xC3\xBCro-S\xC3\xBC" "d", 9, "B\xC3\xBCro-S\xC3\xBC"},
                         {"B\xFCro-S\xFC" "d12", 8, "B\xFCro-S\xFC" "d"},
                         {"short", 8, "short"},
                         {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 7, "\xF0\x9F\x98\x80"}};
  for (const Case& c : kCases) EXPECT_EQ(CutDeviceText(c.bytes, c.limit), c.cut) << c.bytes;
}

// Typing over a selection, key by key: a change whose typed letter does not fit is refused whole,
// and only a deletion may shorten a device text that is already too long.
TEST(DeviceTextLimit, ATypedLetterThatDoesNotFitOverASelectionLeavesTheTextAsItWas) {
  struct Case {
    std::string device;  // the bytes the page shows
    int limit;
    int from, to;        // the selection
    const char* typed;   // UTF-8, one letter
    const char* after;   // UTF-8
  };
  const std::string domain(48, 'd');
  const Case kCases[] = {
      {"operator-north1", 15, 9, 10, "\xC3\xB1", "operator-north1"},
      {"operator-north1", 15, 9, 10, "s", "operator-sorth1"},
      {"operator-north1", 15, 9, 11, "\xC3\xB1", "operator-\xC3\xB1rth1"},
      {domain, 47, 3, 4, "Q", domain.c_str()},
      {"B\xFC" "ro-S\xFC" "d-Ost-No", 15, 1, 2, "\xC3\xA4", "B\xC3\xA4ro-S\xC3\xBC" "d-Ost-No"},  // Latin-1: one byte
      {"B\xFC" "ro-S\xFC" "d-Ost-No", 15, 1, 2, "\xE2\x82\xAC", "B\xC3\xBCro-S\xC3\xBC" "d-Ost-No"},  // UTF-8: too long
  };
  for (const Case& c : kCases) {
    QLineEdit edit;
    LimitDeviceText(edit, c.limit);
    ShowDeviceText(edit, c.device);
    edit.setFocus();
    edit.setSelection(c.from, c.to - c.from);
    TypeKeys(&edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit.text().toStdString(), c.after) << c.device << " typed " << c.typed;
  }
  // A deletion shortens the over-long domain; a letter fits only once a second one is gone.
  QLineEdit edit;
  LimitDeviceText(edit, 47);
  ShowDeviceText(edit, domain);
  edit.setFocus();
  edit.end(false);
  PressKey(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text().size(), 47);
  TypeKeys(&edit, "Q");
  EXPECT_EQ(edit.text().size(), 47);
  PressKey(&edit, Qt::Key_Backspace);
  TypeKeys(&edit, "Q");
  EXPECT_EQ(edit.text(), QString(46, 'd') + "Q");
}

}  // namespace
}  // namespace tavix::sysdlg
