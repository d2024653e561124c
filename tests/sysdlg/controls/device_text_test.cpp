#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
      {"Kaf\xC3\xA9\xE2\x82\xAC", "Kaf\xE9", "Kaf\xE9?"},        // Latin-1 stays Latin-1, even without "€"
      {"B\xC3\xBCros", "B\xC3\xBCro", "B\xC3\xBCros"},            // UTF-8 stays UTF-8
      {"\xC3\xBC", "plain", "\xC3\xBC"},                          // ASCII is UTF-8
  };
  for (const Case& c : kCases)
    EXPECT_EQ(DeviceTextBytes(QString::fromUtf8(c.shown), c.original), c.stored) << c.shown;
}

TEST(DeviceTextHolds, ALatin1TextHoldsOnlyLatin1Letters) {
  struct Case {
    const char* shown;  // UTF-8 of the shown text
    std::string original;
    bool held;
  };
  const Case kCases[] = {
      {"Kaf\xC3\xA9s", "Kaf\xE9", true},                  // a Latin-1 letter in a Latin-1 text
      {"Kaf\xC3\xA9\xE2\x82\xAC", "Kaf\xE9", false},       // "€" has no Latin-1 byte
      {"Kaf\xE2\x82\xAC", "Kaf\xE9", false},               // nor once the "é" is gone
      {"Kaf\xC3\xA9\xE2\x82\xAC", "Kaf\xC3\xA9", true},     // UTF-8 holds every letter
      {"\xE2\x82\xAC", "", true},                          // an empty text is UTF-8
      {"\xF0\x9F\x98\x80", "plain", true},                 // as is ASCII
  };
  for (const Case& c : kCases)
    EXPECT_EQ(DeviceTextHolds(QString::fromUtf8(c.shown), c.original), c.held) << c.shown;
  EXPECT_FALSE(DeviceTextHolds(QString("a") + QChar(0), "plain"));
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

// An edit limited as a page limits it, named "Field", with the messages its refusals show.
struct LimitedEdit {
  explicit LimitedEdit(int limit, const std::string& device = "",
                       std::function<QString(const QString&)> filter = {}) {
    LimitDeviceText(edit, {limit, "Field", [this](const QString& text) { boxes.push_back(text); }, std::move(filter)});
    ShowDeviceText(edit, device);
    edit.show();
    edit.setFocus();
  }
  // The messages shown once the queued work has run.
  std::vector<QString> shown() {
    QCoreApplication::processEvents();
    return boxes;
  }
  QLineEdit edit;
  std::vector<QString> boxes;
};

std::vector<QString> Refused(const QString& text) { return text.isEmpty() ? std::vector<QString>{} : std::vector{text}; }

// Typing over a selection, key by key: a change whose typed letter does not fit, or that the text's
// encoding cannot hold, is refused whole with the message naming the field.
TEST(DeviceTextLimit, ATypedLetterThatDoesNotFitOverASelectionLeavesTheTextAsItWas) {
  struct Case {
    std::string device;  // the bytes the page shows
    int limit;
    int from, to;        // the selection
    const char* typed;   // UTF-8, one letter
    const char* after;   // UTF-8
    QString box;
  };
  const std::string domain(48, 'd');
  const QString tooLong = TooLongText("Field"), unheld = UnheldLetterText("Field");
  const Case kCases[] = {
      {"operator-north1", 15, 9, 10, "\xC3\xB1", "operator-north1", tooLong},
      {"operator-north1", 15, 9, 10, "s", "operator-sorth1", ""},
      {"operator-north1", 15, 9, 11, "\xC3\xB1", "operator-\xC3\xB1rth1", ""},
      {domain, 47, 3, 4, "Q", domain.c_str(), tooLong},
      {"B\xFC" "ro-S\xFC" "d-Ost-No", 15, 1, 2, "\xC3\xA4", "B\xC3\xA4ro-S\xC3\xBC" "d-Ost-No", ""},  // Latin-1: one byte
      {"B\xFC" "ro-S\xFC" "d-Ost-No", 15, 1, 2, "\xE2\x82\xAC", "B\xC3\xBCro-S\xC3\xBC" "d-Ost-No", unheld},
      {"Kaf\xE9", 8, 4, 4, "\xE2\x82\xAC", "Kaf\xC3\xA9", unheld},  // room enough, but no Latin-1 byte
      {"Kaf\xC3\xA9", 8, 5, 5, "\xE2\x82\xAC", "Kaf\xC3\xA9\xE2\x82\xAC", ""},  // UTF-8 holds it
  };
  for (const Case& c : kCases) {
    LimitedEdit limited(c.limit, c.device);
    limited.edit.setSelection(c.from, c.to - c.from);
    TypeKeys(&limited.edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(limited.edit.text().toStdString(), c.after) << c.device << " typed " << c.typed;
    EXPECT_EQ(limited.shown(), Refused(c.box)) << c.device << " typed " << c.typed;
  }
  // A deletion shortens the over-long domain; a letter fits only once a second one is gone.
  LimitedEdit limited(47, domain);
  QLineEdit& edit = limited.edit;
  edit.end(false);
  PressKey(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text().size(), 47);
  TypeKeys(&edit, "Q");
  EXPECT_EQ(edit.text().size(), 47);
  PressKey(&edit, Qt::Key_Backspace);
  TypeKeys(&edit, "Q");
  EXPECT_EQ(edit.text(), QString(46, 'd') + "Q");
  EXPECT_EQ(limited.shown(), Refused(tooLong));
}

// A burst of refused keys shows one box, and a later refusal its own.
TEST(DeviceTextLimit, RefusedKeysBeforeTheBoxShowOneBox) {
  LimitedEdit limited(4, "full");
  limited.edit.end(false);
  TypeKeys(&limited.edit, "xyz");
  EXPECT_EQ(limited.shown(), Refused(TooLongText("Field")));
  TypeKeys(&limited.edit, "x");
  EXPECT_EQ(limited.shown().size(), 2u);
  EXPECT_EQ(limited.edit.text(), "full");
}

// Where the caret stands, as the edit tells an input method.
QPointF CaretPoint(const QLineEdit& edit) { return edit.inputMethodQuery(Qt::ImCursorRectangle).toRectF().center(); }

// Every way a text is pasted: the keys, the context menu, a middle click and a drop. The last two
// put the text at the caret; the first two replace a selection.
struct PasteWay {
  const char* name;
  bool replacesSelection;
  std::function<void(QLineEdit&, const QString&)> paste;
};
const PasteWay kPasteWays[] = {
    {"Ctrl+V", true,
     [](QLineEdit& edit, const QString& text) {
       QApplication::clipboard()->setText(text);
       PressKey(&edit, Qt::Key_V, Qt::ControlModifier);
     }},
    {"context menu", true,
     [](QLineEdit& edit, const QString& text) {
       QApplication::clipboard()->setText(text);
       const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
       QAction* paste = nullptr;
       for (QAction* action : menu->actions())
         if (action->text().startsWith("&Paste")) paste = action;
       ASSERT_NE(paste, nullptr);
       paste->trigger();
     }},
    {"middle click", false,
     [](QLineEdit& edit, const QString& text) {
       QApplication::clipboard()->setText(text, QClipboard::Selection);
       const QPointF at = CaretPoint(edit);
       QMouseEvent press(QEvent::MouseButtonPress, at, edit.mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton,
                         Qt::NoModifier);
       QCoreApplication::sendEvent(&edit, &press);
       QMouseEvent release(QEvent::MouseButtonRelease, at, edit.mapToGlobal(at), Qt::MiddleButton, Qt::NoButton,
                           Qt::NoModifier);
       QCoreApplication::sendEvent(&edit, &release);
     }},
    {"drop", false,
     [](QLineEdit& edit, const QString& text) {
       // As a drag from another program arrives: it enters, moves to the caret, and is dropped.
       QMimeData mime;
       mime.setText(text);
       const QPoint at = CaretPoint(edit).toPoint();
       QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
       QCoreApplication::sendEvent(&edit, &enter);
       QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
       QCoreApplication::sendEvent(&edit, &move);
       QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
       QCoreApplication::sendEvent(&edit, &drop);
     }},
};

// A paste is a typed change: it goes in whole or, when its letters do not fit or the text's
// encoding cannot hold one of them, not at all, with the message naming the field.
TEST(DeviceTextLimit, APasteThatDoesNotFitIsRefusedWholeNeverCut) {
  struct Case {
    std::string device;
    int limit;
    bool selectAll;  // else the caret stays at `caret`
    int caret;
    QString pasted;
    std::string after;  // the bytes stored for the text left
    QString box;
  };
  const QString e = QString::fromUtf8("é");
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // four bytes, two UTF-16 units
  const QString tooLong = TooLongText("Field"), unheld = UnheldLetterText("Field");
  const Case kCases[] = {
      {"Kaf\xE9", 8, true, 0, "ABCDEFGHIJ", "Kaf\xE9", tooLong},
      {"Kaf\xE9", 8, true, 0, "ABCDEFGH", "ABCDEFGH", ""},
      {"Kaf\xE9", 8, false, 4, QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"), "Kaf\xE9", unheld},
      {"Kaf\xE9", 8, false, 4, QString::fromUtf8("\xC3\xA4\xC3\xB6"), "Kaf\xE9\xE4\xF6", ""},
      {"", 15, false, 0, e.repeated(10), "", tooLong},
      {"ab", 15, false, 1, e.repeated(10), "ab", tooLong},
      {"ab", 15, false, 1, e.repeated(6), ("a" + e.repeated(6) + "b").toStdString(), ""},
      {"abcdefghijklmn", 15, false, 14, "xyz", "abcdefghijklmn", tooLong},
      {"abcdefghijk", 15, false, 11, face.repeated(2), "abcdefghijk", tooLong},
      {"abcdefghijk", 15, false, 11, face, ("abcdefghijk" + face).toStdString(), ""},
  };
  for (const PasteWay& way : kPasteWays) {
    // The selection the middle button pastes exists only where the window system has one.
    if (std::string_view(way.name) == "middle click" && !QApplication::clipboard()->supportsSelection()) continue;
    for (const Case& c : kCases) {
      if (c.selectAll && !way.replacesSelection) continue;
      const std::string where = std::string(way.name) + ": " + c.device + " + " + c.pasted.toStdString();
      LimitedEdit limited(c.limit, c.device);
      if (c.selectAll)
        PressKey(&limited.edit, Qt::Key_A, Qt::ControlModifier);
      else
        limited.edit.setCursorPosition(c.caret);
      way.paste(limited.edit, c.pasted);
      EXPECT_EQ(DeviceTextBytes(limited.edit.text(), c.device), c.after) << where;
      EXPECT_EQ(limited.shown(), Refused(c.box)) << where;
    }
  }
}

// A filter (the camera title's) judges what is typed, never the letters the device sent.
TEST(DeviceTextLimit, AFilterTouchesOnlyWhatIsTypedOrPasted) {
  const auto capitals = [](const QString& typed) { return typed.toUpper().remove('-'); };
  struct Case {
    std::string device;
    QString pasted;
    std::string after;
    QString box;
  };
  const Case kCases[] = {{"B\xFCro-", "x-y", "B\xFCro-XY", ""},
                         {"B\xFCro-", "a-b-c", "B\xFCro-", TooLongText("Field")},
                         {"B\xFCro-", "---", "B\xFCro-", ""}};
  for (const Case& c : kCases) {
    LimitedEdit limited(7, c.device, capitals);
    limited.edit.end(false);
    QApplication::clipboard()->setText(c.pasted);
    PressKey(&limited.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(DeviceTextBytes(limited.edit.text(), c.device), c.after) << c.pasted.toStdString();
    EXPECT_EQ(limited.shown(), Refused(c.box)) << c.pasted.toStdString();
  }
}

}  // namespace
}  // namespace tavix::sysdlg
