// The address book window offscreen over a real IPRecord.dat.
#include "login/address_book_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "gui/lease_wait.h"
#include "gui/message_box_service.h"
#include "gui/program_close.h"
#include "login/server_address.h"
#include "login/typed_text_limit.h"
#include "platform/clock.h"
#include "platform/lease_pause.h"
#include "platform/other_copy_wait.h"
#include "platform/shared_file_lock.h"
#include "res/string_table.h"
#include "settings/temp_folder.h"
#include "support/another_copys_lock.h"
#include "support/failing_replace_step.h"
#include "support/file_size_limit.h"
#include "support/trace_log_file.h"
#include "support_qt/first_paint.h"
#include "support_qt/input_method_answer.h"
#include "support_qt/process_events_until.h"
#include "support_qt/type_keys.h"
#include "support_qt/wait_bound.h"
#include "support_qt/window_system_input.h"

using tavix::login::IPRecordEntry;
using tavix::login::IPRecordFile;

namespace {

namespace fs = std::filesystem;

std::vector<IPRecordEntry> entries(int count) {
  std::vector<IPRecordEntry> list;
  for (int i = 0; i < count; ++i)
    list.push_back({"user" + std::to_string(i), "10.0.0." + std::to_string(i), "c" + std::to_string(i), "80"});
  return list;
}

class AddressBookDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = tavix::gui::setMessageBoxService(boxes); }
  void TearDown() override { tavix::gui::setMessageBoxService(previous_); }

  fs::path file() const { return temp.path() / "IPRecord.dat"; }

  static QAbstractButton* button(const QDialog& d, WORD id) {
    return d.findChild<QAbstractButton*>(QString::number(id));
  }
  static QLineEdit* edit(const QDialog& d, WORD id) { return d.findChild<QLineEdit*>(QString::number(id)); }
  static QListWidget* list(const QDialog& d, WORD id) { return d.findChild<QListWidget*>(QString::number(id)); }
  static QScrollBar* scroll(const QDialog& d) {
    return d.findChild<QScrollBar*>(QString::number(CAddressBookDialog::IDC_SCROLL));
  }

  // Every list shows `row` as the current one.
  static bool listsAt(const QDialog& d, int row) {
    for (WORD id : {CAddressBookDialog::IDC_USER_LIST, CAddressBookDialog::IDC_IP_LIST,
                    CAddressBookDialog::IDC_PORT_LIST, CAddressBookDialog::IDC_COMMENT_LIST})
      if (list(d, id)->currentRow() != row) return false;
    return true;
  }

  void add(const QDialog& d, const char* user, const char* address, const char* port, const char* comment) {
    button(d, CAddressBookDialog::IDC_ADD)->click();
    edit(d, CAddressBookDialog::IDC_ENTRY_USER)->setText(user);
    edit(d, CAddressBookDialog::IDC_ENTRY_IP)->setText(address);
    edit(d, CAddressBookDialog::IDC_ENTRY_PORT)->setText(port);
    edit(d, CAddressBookDialog::IDC_ENTRY_COMMENT)->setText(comment);
    button(d, CAddressBookDialog::IDC_ENTRY_OK)->click();
  }

  tavix::test::TempFolder temp;
  std::shared_ptr<tavix::gui::RecordingMessageBoxService> boxes =
      std::make_shared<tavix::gui::RecordingMessageBoxService>();

 private:
  std::shared_ptr<tavix::gui::MessageBoxService> previous_;
};

TEST_F(AddressBookDialogTest, AddsChecksAndSavesEachEntry) {
  {
    CAddressBookDialog book(nullptr, file());
    ASSERT_TRUE(book.opened());
    EXPECT_EQ(book.windowTitle(), "IP Address Book");
    EXPECT_TRUE(edit(book, CAddressBookDialog::IDC_ENTRY_USER)->isHidden());
    button(book, CAddressBookDialog::IDC_ADD)->click();
    // While the entry row is open the five buttons are away.
    EXPECT_FALSE(edit(book, CAddressBookDialog::IDC_ENTRY_USER)->isHidden());
    EXPECT_TRUE(button(book, CAddressBookDialog::IDC_SELECT)->isHidden());
    button(book, CAddressBookDialog::IDC_ENTRY_OK)->click();
    EXPECT_FALSE(button(book, CAddressBookDialog::IDC_SELECT)->isHidden());

    struct Case {
      const char *user, *address, *port;
      const char* message;  // nullptr: added
    };
    const Case cases[] = {
        {"", "10.0.0.1", "80", "User name & ip address cant be empty,try again"},
        {"ops", "", "80", "User name & ip address cant be empty,try again"},
        {"ops", "10.0.0.1", "0", "Port number can't be out of range 1 ~ 9999,try again"},
        {"ops", "10.0.0.1", "10000", "Port number can't be out of range 1 ~ 9999,try again"},
        {"ops", "10.0.0.1", "9999", nullptr},
        {"a-user-name-lon", "cam.local", "1", nullptr},
    };
    for (const auto& c : cases) {
      boxes->clear();
      const int before = list(book, CAddressBookDialog::IDC_USER_LIST)->count();
      add(book, c.user, c.address, c.port, "note");
      if (c.message) {
        ASSERT_EQ(boxes->texts().size(), 1u) << c.user << c.port;
        EXPECT_EQ(boxes->texts().back(), c.message) << c.user << c.port;
        EXPECT_EQ(list(book, CAddressBookDialog::IDC_USER_LIST)->count(), before);
      } else {
        EXPECT_EQ(list(book, CAddressBookDialog::IDC_USER_LIST)->count(), before + 1);
        EXPECT_TRUE(listsAt(book, before));
      }
    }
    EXPECT_EQ(list(book, CAddressBookDialog::IDC_USER_LIST)->item(1)->text(), "a-user-name-lon");
    EXPECT_EQ(list(book, CAddressBookDialog::IDC_PORT_LIST)->item(0)->text(), "9999");
  }
  const auto saved = IPRecordFile(file()).Load();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->entries.size(), 2u);
  EXPECT_EQ(saved->entries[0], (IPRecordEntry{"ops", "10.0.0.1", "note", "9999"}));
  EXPECT_EQ(fs::file_size(file()), 800u);
}

TEST_F(AddressBookDialogTest, EditsDeletesAndChoosesTheSelectedEntry) {
  ASSERT_TRUE(IPRecordFile(file()).Save(entries(3)).done());
  CAddressBookDialog book(nullptr, file());
  EXPECT_TRUE(listsAt(book, 2));

  list(book, CAddressBookDialog::IDC_IP_LIST)->setCurrentRow(1);
  EXPECT_TRUE(listsAt(book, 1));
  button(book, CAddressBookDialog::IDC_EDIT)->click();
  EXPECT_EQ(edit(book, CAddressBookDialog::IDC_ENTRY_USER)->text(), "user1");
  EXPECT_FALSE(list(book, CAddressBookDialog::IDC_USER_LIST)->isEnabled());
  // Editing takes the values unchecked, port 0 included.
  edit(book, CAddressBookDialog::IDC_ENTRY_PORT)->setText("0");
  edit(book, CAddressBookDialog::IDC_ENTRY_COMMENT)->setText("edited");
  button(book, CAddressBookDialog::IDC_ENTRY_OK)->click();
  EXPECT_TRUE(boxes->texts().empty());
  EXPECT_TRUE(list(book, CAddressBookDialog::IDC_USER_LIST)->isEnabled());
  EXPECT_EQ(list(book, CAddressBookDialog::IDC_PORT_LIST)->item(1)->text(), "0");
  EXPECT_EQ(list(book, CAddressBookDialog::IDC_COMMENT_LIST)->item(1)->text(), "edited");
  EXPECT_TRUE(listsAt(book, 1));

  button(book, CAddressBookDialog::IDC_DELETE)->click();
  EXPECT_EQ(list(book, CAddressBookDialog::IDC_USER_LIST)->count(), 2);
  EXPECT_TRUE(listsAt(book, 1));

  list(book, CAddressBookDialog::IDC_COMMENT_LIST)->setCurrentRow(0);
  button(book, CAddressBookDialog::IDC_SELECT)->click();
  EXPECT_EQ(book.result(), CAddressBookDialog::kResultChosen);
  EXPECT_EQ(book.chosen().user, "user0");
  EXPECT_EQ(book.majorPort(), 80);
}

TEST_F(AddressBookDialogTest, AnEmptyBookNeedsASelection) {
  CAddressBookDialog book(nullptr, file());
  button(book, CAddressBookDialog::IDC_EDIT)->click();
  button(book, CAddressBookDialog::IDC_DELETE)->click();
  button(book, CAddressBookDialog::IDC_SELECT)->click();
  const std::vector<QString> want = {"Please select a setting", "Please select a setting", "Please select an item"};
  EXPECT_EQ(boxes->texts(), want);
  button(book, CAddressBookDialog::IDC_CANCEL)->click();
  EXPECT_EQ(book.result(), CAddressBookDialog::kResultClosed);
}

TEST_F(AddressBookDialogTest, TheScrollBarComesWithTheEleventhEntryAndMovesEveryList) {
  ASSERT_TRUE(IPRecordFile(file()).Save(entries(10)).done());
  CAddressBookDialog book(nullptr, file());
  EXPECT_FALSE(scroll(book)->isEnabled());
  add(book, "eleven", "10.0.0.11", "80", "");
  EXPECT_TRUE(scroll(book)->isEnabled());
  EXPECT_EQ(scroll(book)->maximum(), 10);
  EXPECT_EQ(scroll(book)->value(), 10);

  scroll(book)->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_TRUE(listsAt(book, 5));
  scroll(book)->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_TRUE(listsAt(book, 4));
  scroll(book)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  scroll(book)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_TRUE(listsAt(book, 10));

  button(book, CAddressBookDialog::IDC_DELETE)->click();
  EXPECT_FALSE(scroll(book)->isEnabled());
}

// The box a save the user asked for gives when it is not done: its text, the file, the reason.
QString failedSave(unsigned textId, const fs::path& file, int error) {
  return QString::fromUtf8(tavix::res::LoadStringText(textId)) + '\n' + QString::fromStdString(file.string()) + '\n' +
         QString::fromStdString(std::generic_category().message(error));
}

// Each change is saved at once. When the folder takes no new file, the change is not saved: a box
// names the file and says it is kept, and the lists show what the file holds.
TEST_F(AddressBookDialogTest, AChangeThatCannotBeSavedIsToldAndTheListsShowTheFile) {
  struct Case {
    const char* name;
    std::function<void(CAddressBookDialog&)> change;
  };
  const Case kCases[] = {
      {"ADD", [this](CAddressBookDialog& d) { add(d, "ops", "10.0.0.9", "80", "new"); }},
      {"EDIT",
       [](CAddressBookDialog& d) {
         button(d, CAddressBookDialog::IDC_EDIT)->click();
         edit(d, CAddressBookDialog::IDC_ENTRY_USER)->setText("edited");
         button(d, CAddressBookDialog::IDC_ENTRY_OK)->click();
       }},
      {"DELETE", [](CAddressBookDialog& d) { button(d, CAddressBookDialog::IDC_DELETE)->click(); }},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(IPRecordFile(file()).Save(entries(2)).done());
    const std::string before = tavix::test::readFile(file());
    CAddressBookDialog book(nullptr, file());
    boxes->clear();
    {
      tavix::test::FailingReplaceStep refused(tavix::platform::ReplaceStep::kMakeNewFile, EROFS);
      c.change(book);
    }
    EXPECT_EQ(boxes->texts(), std::vector<QString>{failedSave(4150, file(), EROFS)}) << c.name;
    EXPECT_EQ(tavix::test::readFile(file()), before) << c.name;
    ASSERT_EQ(list(book, CAddressBookDialog::IDC_USER_LIST)->count(), 2) << c.name;
    EXPECT_EQ(list(book, CAddressBookDialog::IDC_USER_LIST)->item(1)->text(), "user1") << c.name;
    EXPECT_TRUE(listsAt(book, 1)) << c.name;

    // The next change is saved, with what the file held.
    boxes->clear();
    add(book, "later", "10.0.0.8", "80", "");
    EXPECT_TRUE(boxes->texts().empty()) << c.name;
    const auto saved = IPRecordFile(file()).Load();
    ASSERT_TRUE(saved) << c.name;
    ASSERT_EQ(saved->entries.size(), 3u) << c.name;
    EXPECT_EQ(saved->entries[1].user, "user1") << c.name;
  }
}

// A rename that was done but whose folder did not reach the disk replaced the file: the box says
// so, and the lists keep the change, which the file holds.
TEST_F(AddressBookDialogTest, AChangeSavedWithoutItsFolderSyncedIsToldAsSaved) {
  CAddressBookDialog book(nullptr, file());
  {
    tavix::test::FailingReplaceStep unsynced(tavix::platform::ReplaceStep::kSyncFolder, EIO);
    add(book, "ops", "10.0.0.9", "80", "");
  }
  EXPECT_EQ(boxes->texts(), std::vector<QString>{failedSave(4151, file(), EIO)});
  EXPECT_EQ(list(book, CAddressBookDialog::IDC_USER_LIST)->count(), 1);
  const auto saved = IPRecordFile(file()).Load();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->entries.size(), 1u);
}

// The book behind a link into a folder that is not there opens empty (loading writes nothing), and
// a change says it cannot be saved.
TEST_F(AddressBookDialogTest, ABookLinkedIntoAMissingFolderOpensAndSaysItCannotSave) {
  fs::create_symlink(temp.path() / "absent" / "IPRecord.dat", file());
  CAddressBookDialog book(nullptr, file());
  ASSERT_TRUE(book.opened());
  add(book, "ops", "10.0.0.9", "80", "");
  EXPECT_EQ(boxes->texts(), std::vector<QString>{failedSave(4150, file(), ENOENT)});
  EXPECT_EQ(list(book, CAddressBookDialog::IDC_USER_LIST)->count(), 0);
  EXPECT_TRUE(fs::is_symlink(file()));
}

TEST_F(AddressBookDialogTest, AFileThatCannotBeOpenedEndsAtOnceWithoutSaving) {
  const fs::path blocked = temp.path() / "not-a-folder";
  tavix::test::writeFile(blocked, "x");
  CAddressBookDialog book(nullptr, blocked / "IPRecord.dat");
  EXPECT_FALSE(book.opened());
}

// An address the login could not reach as typed is refused when its entry is confirmed, naming the
// address column; the entry row stays open for it to be mended.
TEST_F(AddressBookDialogTest, AnAddressTheLoginCouldNotReachIsRefusedWhereTyped) {
  CAddressBookDialog book(nullptr, file());
  ASSERT_TRUE(book.opened());
  const std::vector<QString> refusal{QString::fromStdString(tavix::login::NotAServerAddressText("IP Address"))};
  for (const char* address : {"127.0.0\u00b71", "127.1", "0x7f000001"}) {
    boxes->clear();
    add(book, "ops", address, "80", "note");
    EXPECT_EQ(boxes->texts(), refusal) << address;
    EXPECT_FALSE(edit(book, CAddressBookDialog::IDC_ENTRY_IP)->isHidden()) << address;
    EXPECT_EQ(list(book, CAddressBookDialog::IDC_USER_LIST)->count(), 0) << address;
  }
  boxes->clear();
  edit(book, CAddressBookDialog::IDC_ENTRY_IP)->setText("dvr-1.example");
  button(book, CAddressBookDialog::IDC_ENTRY_OK)->click();
  EXPECT_TRUE(boxes->texts().empty());
  ASSERT_EQ(list(book, CAddressBookDialog::IDC_IP_LIST)->count(), 1);
  EXPECT_EQ(list(book, CAddressBookDialog::IDC_IP_LIST)->item(0)->text(), "dvr-1.example");
}

// A text longer than what its field in the file holds whole is refused where it is typed or pasted
// (a paste whole, never cut), with a box naming the field and its limit; one put into the box some
// other way is refused at OK. A 139-character host name is never stored as its first 127 bytes.
TEST_F(AddressBookDialogTest, ATextLongerThanItsFieldIsRefusedWhereTypedAndNothingIsCut) {
  using Unit = tavix::login::TypedTextLimit::Unit;
  const QString longName = QString(63, 'a') + '.' + QString(63, 'b') + ".example.com";
  ASSERT_EQ(longName.size(), 139);
  const auto told = [this] {
    QCoreApplication::processEvents();
    const std::vector<QString> texts = boxes->texts();
    boxes->clear();
    return texts;
  };
  CAddressBookDialog book(nullptr, file());
  ASSERT_TRUE(book.opened());
  book.show();
  button(book, CAddressBookDialog::IDC_ADD)->click();
  struct Case {
    WORD id;
    tavix::login::TypedTextLimit limit;
    QString fits;     // typed whole
    QString tooLong;  // pasted over it: refused whole
    QString oneMore;  // typed after what fits: refused
  };
  const QString e = QString::fromUtf8("\xc3\xa9");  // two bytes in the file
  const Case cases[] = {
      {CAddressBookDialog::IDC_ENTRY_IP, {128, Unit::kBytes, "IP Address"}, QString(128, 'a'), longName, "a"},
      {CAddressBookDialog::IDC_ENTRY_COMMENT, {128, Unit::kBytes, "Comment"}, e.repeated(64), e.repeated(65), "c"},
      {CAddressBookDialog::IDC_ENTRY_USER, {15, Unit::kLetters, "User"}, e.repeated(15), QString(16, 'u'), "u"},
  };
  for (const Case& c : cases) {
    QLineEdit* box = edit(book, c.id);
    const std::vector<QString> refusal{tavix::login::TooLongForFieldText(c.limit)};
    box->setFocus();
    tavix::test::TypeKeys(box, c.fits);
    EXPECT_EQ(box->text(), c.fits) << c.id;
    EXPECT_TRUE(told().empty()) << c.id;
    tavix::test::TypeKeys(box, c.oneMore);
    EXPECT_EQ(box->text(), c.fits) << c.id;
    EXPECT_EQ(told(), refusal) << c.id;
    tavix::test::PressKey(box, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(c.tooLong);
    tavix::test::PressKey(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), c.fits) << c.id;
    EXPECT_EQ(told(), refusal) << c.id;
    // What does not fit is never cut to what does.
    box->clear();
    tavix::test::PressKey(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "") << c.id;
    EXPECT_EQ(told(), refusal) << c.id;
  }
  // The name put into the box without typing is refused at OK, and the book and its file stay empty.
  edit(book, CAddressBookDialog::IDC_ENTRY_USER)->setText("ops");
  edit(book, CAddressBookDialog::IDC_ENTRY_IP)->setText(longName);
  edit(book, CAddressBookDialog::IDC_ENTRY_PORT)->setText("80");
  button(book, CAddressBookDialog::IDC_ENTRY_OK)->click();
  EXPECT_EQ(told(), std::vector<QString>{tavix::login::TooLongForFieldText({128, Unit::kBytes, "IP Address"})});
  EXPECT_FALSE(edit(book, CAddressBookDialog::IDC_ENTRY_IP)->isHidden());
  EXPECT_EQ(list(book, CAddressBookDialog::IDC_IP_LIST)->count(), 0);
  EXPECT_FALSE(fs::exists(file()) && fs::file_size(file()) > 0);
  // The longest name the field holds is stored whole.
  const QString longest = QString(63, 'a') + '.' + QString(63, 'b');
  edit(book, CAddressBookDialog::IDC_ENTRY_IP)->setText(longest);
  button(book, CAddressBookDialog::IDC_ENTRY_OK)->click();
  EXPECT_TRUE(told().empty());
  const auto saved = IPRecordFile(file()).Load();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->entries.size(), 1u);
  EXPECT_EQ(saved->entries[0].address, longest.toStdString());
}

// The port takes only digits and the address digits and dots or a host name's letters, digits, "-"
// and ".": neither has anything to compose, so a dead key types nothing there and the key after it
// arrives. The user name and the comment keep the input method.
TEST_F(AddressBookDialogTest, ThePortAndTheAddressTakeTheirKeysWithoutTheInputMethod) {
  CAddressBookDialog book(nullptr, file());
  for (WORD id : {CAddressBookDialog::IDC_ENTRY_PORT, CAddressBookDialog::IDC_ENTRY_IP})
    EXPECT_FALSE(tavix::test::TakesInputMethod(*edit(book, id))) << id;
  for (WORD id : {CAddressBookDialog::IDC_ENTRY_USER, CAddressBookDialog::IDC_ENTRY_COMMENT})
    EXPECT_TRUE(tavix::test::TakesInputMethod(*edit(book, id))) << id;
}

QString stringText(unsigned id) { return QString::fromUtf8(tavix::res::LoadStringText(id)); }

std::vector<std::string> usersIn(const fs::path& file) {
  std::vector<std::string> users;
  const auto load = IPRecordFile(file).Load();
  if (load)
    for (const auto& e : load->entries) users.push_back(e.user);
  return users;
}

std::vector<std::string> usersShown(const QDialog& d) {
  std::vector<std::string> users;
  const QListWidget* shown = d.findChild<QListWidget*>(QString::number(CAddressBookDialog::IDC_USER_LIST));
  for (int row = 0; row < shown->count(); ++row) users.push_back(shown->item(row)->text().toStdString());
  return users;
}

using Users = std::vector<std::string>;

// Two copies of the program on one folder: a copy closed without a change writes nothing, so it
// wipes nothing another copy saved meanwhile.
TEST_F(AddressBookDialogTest, ACopyClosedUnchangedKeepsWhatAnotherCopySaved) {
  ASSERT_TRUE(IPRecordFile(file()).Save(entries(2)).done());
  for (const WORD close : {CAddressBookDialog::IDC_CANCEL, CAddressBookDialog::IDC_SELECT}) {
    auto a = std::make_unique<CAddressBookDialog>(nullptr, file());
    {
      CAddressBookDialog b(nullptr, file());
      add(b, "fromB", "10.0.0.50", "80", "b");
      button(b, CAddressBookDialog::IDC_CANCEL)->click();
    }
    button(*a, close)->click();
    a.reset();
    EXPECT_EQ(usersIn(file()), (Users{"user0", "user1", "fromB"})) << close;
    ASSERT_TRUE(IPRecordFile(file()).Save(entries(2)).done());
  }
  EXPECT_TRUE(boxes->texts().empty());

  // Nor does a book that was not there come to be by a look at it.
  fs::remove(file());
  CAddressBookDialog({}, file()).accept();
  EXPECT_FALSE(fs::exists(file()));
}

// A change joins what another copy saved since this one opened, and the lists then show the file.
TEST_F(AddressBookDialogTest, AChangeJoinsWhatAnotherCopySavedAndTheListsShowTheFile) {
  ASSERT_TRUE(IPRecordFile(file()).Save(entries(3)).done());
  CAddressBookDialog a(nullptr, file());
  CAddressBookDialog b(nullptr, file());
  add(b, "fromB", "10.0.0.50", "80", "b");
  list(b, CAddressBookDialog::IDC_USER_LIST)->setCurrentRow(0);
  button(b, CAddressBookDialog::IDC_DELETE)->click();

  add(a, "fromA", "10.0.0.51", "80", "a");
  EXPECT_EQ(usersIn(file()), (Users{"user1", "user2", "fromB", "fromA"}));
  EXPECT_EQ(usersShown(a), usersIn(file()));
  EXPECT_TRUE(listsAt(a, 3));

  // A's user2 is now the file's second entry.
  list(a, CAddressBookDialog::IDC_USER_LIST)->setCurrentRow(1);
  add(b, "moreB", "10.0.0.52", "80", "");
  list(b, CAddressBookDialog::IDC_USER_LIST)->setCurrentRow(0);
  button(b, CAddressBookDialog::IDC_DELETE)->click();
  button(a, CAddressBookDialog::IDC_EDIT)->click();
  edit(a, CAddressBookDialog::IDC_ENTRY_USER)->setText("edited");
  button(a, CAddressBookDialog::IDC_ENTRY_OK)->click();
  EXPECT_EQ(usersIn(file()), (Users{"edited", "fromB", "fromA", "moreB"}));
  EXPECT_EQ(usersShown(a), usersIn(file()));
  EXPECT_TRUE(listsAt(a, 0)) << "the edited entry stays selected";
  EXPECT_TRUE(boxes->texts().empty());
}

// An EDIT or DELETE of an entry another copy deleted is refused with a box, and the lists then
// show the file.
TEST_F(AddressBookDialogTest, AnEditOrDeleteOfAnEntryAnotherCopyDeletedIsRefused) {
  const std::pair<const char*, std::function<void(CAddressBookDialog&)>> kCases[] = {
      {"EDIT",
       [](CAddressBookDialog& d) {
         button(d, CAddressBookDialog::IDC_EDIT)->click();
         edit(d, CAddressBookDialog::IDC_ENTRY_COMMENT)->setText("edited");
         button(d, CAddressBookDialog::IDC_ENTRY_OK)->click();
       }},
      {"DELETE", [](CAddressBookDialog& d) { button(d, CAddressBookDialog::IDC_DELETE)->click(); }},
  };
  for (const auto& [name, change] : kCases) {
    ASSERT_TRUE(IPRecordFile(file()).Save(entries(3)).done());
    CAddressBookDialog a(nullptr, file());
    {
      CAddressBookDialog b(nullptr, file());
      list(b, CAddressBookDialog::IDC_USER_LIST)->setCurrentRow(1);
      button(b, CAddressBookDialog::IDC_DELETE)->click();
    }
    const std::string before = tavix::test::readFile(file());
    boxes->clear();
    list(a, CAddressBookDialog::IDC_USER_LIST)->setCurrentRow(1);
    change(a);
    EXPECT_EQ(boxes->texts(), std::vector<QString>{stringText(4167)}) << name;
    EXPECT_EQ(tavix::test::readFile(file()), before) << name;
    EXPECT_EQ(usersShown(a), (Users{"user0", "user2"})) << name;
    EXPECT_TRUE(list(a, CAddressBookDialog::IDC_USER_LIST)->isEnabled()) << name;
  }
}

// Another copy holds the lock throughout: the change is not made, and the box says another copy is
// changing the file.
TEST_F(AddressBookDialogTest, AChangeWhileAnotherCopyHoldsTheLockSaysAnotherCopyIsChangingTheFile) {
  const auto previous = tavix::platform::setLeasePause([](std::uint32_t) { return false; });
  ASSERT_TRUE(IPRecordFile(file()).Save(entries(2)).done());
  const std::string before = tavix::test::readFile(file());
  CAddressBookDialog book(nullptr, file());
  {
    const auto other = tavix::platform::SharedFileLock::beside(file());
    ASSERT_TRUE(other.held());
    add(book, "ops", "10.0.0.9", "80", "");
  }
  tavix::platform::setLeasePause(previous);
  EXPECT_EQ(boxes->texts(), std::vector<QString>{stringText(4171) + '\n' + QString::fromStdString(file().string())});
  EXPECT_EQ(tavix::test::readFile(file()), before);
  EXPECT_EQ(usersShown(book), (Users{"user0", "user1"}));
}

// While an ADD waits for the lock another copy holds (a second descriptor here: flock keeps them
// apart as it keeps two processes apart), the book's window paints; the other copy then lets go,
// and the entry is saved.
TEST_F(AddressBookDialogTest, TheBookPaintsWhileItsAddWaitsForTheLock) {
  const fs::path lock = file().string() + ".lock";
  int other = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  tavix::gui::installWindowLeaseWait();
  CAddressBookDialog book(nullptr, file());
  book.show();
  QCoreApplication::processEvents();
  bool waiting = false;
  bool paintedWhileWaiting = false;
  tavix::test::FirstPaint watch([&] {
    paintedWhileWaiting = waiting;
    ::close(other);
    other = -1;
  });
  book.installEventFilter(&watch);
  button(book, CAddressBookDialog::IDC_ADD)->click();
  edit(book, CAddressBookDialog::IDC_ENTRY_USER)->setText("ops");
  edit(book, CAddressBookDialog::IDC_ENTRY_IP)->setText("10.0.0.9");
  edit(book, CAddressBookDialog::IDC_ENTRY_PORT)->setText("80");
  QTimer::singleShot(0, &book, [&book] { book.update(); });
  waiting = true;
  button(book, CAddressBookDialog::IDC_ENTRY_OK)->click();
  waiting = false;
  if (other >= 0) ::close(other);
  tavix::platform::setLeasePause(nullptr);
  EXPECT_TRUE(paintedWhileWaiting);
  EXPECT_EQ(boxes->texts(), std::vector<QString>{});
  EXPECT_EQ(usersIn(file()), Users{"ops"});
}

// Each way the user closes the book (the window system's close, Esc, a click on CANCEL) while its
// ADD, EDIT or DELETE waits for the lock another copy holds closes it at once: the change is not
// saved, no box follows the close, trace.log tells what was not saved, and the book ends with the
// result its close gives it (CANCEL's own, which is its OK).
TEST_F(AddressBookDialogTest, ItsCloseDuringAChangesWaitClosesItAtOnceWithTheChangeNotSaved) {
  using Book = CAddressBookDialog;
  struct CloseWay {
    const char* name;
    void (*close)(Book&);
    int result;
  };
  const CloseWay kCloseWays[] = {
      {"the window system's close",
       [](Book& book) { QCoreApplication::postEvent(book.windowHandle(), new QCloseEvent); }, QDialog::Rejected},
      {"Esc", [](Book& book) { tavix::test::PressKeyAsWindowSystem(book, Qt::Key_Escape); }, QDialog::Rejected},
      {"CANCEL", [](Book& book) { tavix::test::ClickAsWindowSystem(*button(book, Book::IDC_CANCEL)); },
       Book::kResultClosed},
  };
  const std::pair<const char*, std::function<void(Book&)>> kChanges[] = {
      {"ADD", [this](Book& book) { add(book, "ops", "10.0.0.9", "80", ""); }},
      {"EDIT",
       [](Book& book) {
         list(book, Book::IDC_USER_LIST)->setCurrentRow(1);
         button(book, Book::IDC_EDIT)->click();
         edit(book, Book::IDC_ENTRY_COMMENT)->setText("edited");
         button(book, Book::IDC_ENTRY_OK)->click();
       }},
      {"DELETE",
       [](Book& book) {
         list(book, Book::IDC_USER_LIST)->setCurrentRow(1);
         button(book, Book::IDC_DELETE)->click();
       }},
  };
  ASSERT_TRUE(IPRecordFile(file()).Save(entries(2)).done());
  const std::string before = tavix::test::readFile(file());
  const tavix::test::TraceLogFile trace(temp.path());
  const tavix::test::AnotherCopysLock held(file());
  tavix::gui::installWindowLeaseWait();
  // Ten seconds of waiting last a thousand: only the close ends the wait within the test's time.
  tavix::platform::setTimeScale(100.0);
  // A wait the close misses ends after this, and fails its case rather than the whole test's time.
  constexpr int kCaseBoundMs = TAVIX_TEST_TIMEOUT_MS / 20;
  for (const CloseWay& way : kCloseWays) {
    for (const auto& [change, make] : kChanges) {
      SCOPED_TRACE(std::string(way.name) + " during the " + change);
      boxes->clear();
      const std::size_t traceBefore = trace.text().size();
      Book book(nullptr, file());
      book.show();
      QCoreApplication::processEvents();
      bool closedDuringTheWait = false;
      // The first turn of the GUI loop comes inside the change's wait.
      QTimer::singleShot(0, &book, [&book, &way, &closedDuringTheWait] {
        closedDuringTheWait = tavix::platform::inOtherCopyWait();
        way.close(book);
      });
      tavix::test::WaitBound bound(kCaseBoundMs);
      make(book);
      if (bound.end()) {
        ADD_FAILURE() << "the change waited on after the book's close";
        tavix::gui::EndProgramClose();
        continue;
      }
      EXPECT_TRUE(closedDuringTheWait);
      EXPECT_TRUE(tavix::test::processEventsUntil([&book] { return !book.isVisible(); }));
      EXPECT_EQ(book.result(), way.result);
      EXPECT_EQ(boxes->texts(), std::vector<QString>{});
      EXPECT_EQ(tavix::test::readFile(file()), before);
      EXPECT_NE(trace.text().find(file().string() + " could not be saved", traceBefore), std::string::npos)
          << trace.text();
    }
  }
  tavix::platform::setLeasePause(nullptr);
  tavix::platform::setTimeScale(1.0);
}

// Other input while the ADD waits for the lock another copy holds is held back: a click on SELECT or
// DELETE and typed keys do nothing, and once the other copy lets go the entry is saved, the book
// still open.
TEST_F(AddressBookDialogTest, OtherInputDuringTheAddsWaitIsHeldBack) {
  ASSERT_TRUE(IPRecordFile(file()).Save(entries(2)).done());
  tavix::test::AnotherCopysLock held(file());
  tavix::gui::installWindowLeaseWait();
  CAddressBookDialog book(nullptr, file());
  book.show();
  QCoreApplication::processEvents();
  bool sentDuringTheWait = false;
  QTimer::singleShot(0, &book, [&] {
    sentDuringTheWait = tavix::platform::inOtherCopyWait();
    tavix::test::ClickAsWindowSystem(*button(book, CAddressBookDialog::IDC_SELECT));
    tavix::test::ClickAsWindowSystem(*button(book, CAddressBookDialog::IDC_DELETE));
    tavix::test::PressKeyAsWindowSystem(book, Qt::Key_Up);
    tavix::test::PressKeyAsWindowSystem(book, Qt::Key_Return);
    // The wait's next try, after the input, finds the lock free.
    held.letGo();
  });
  tavix::test::WaitBound bound(TAVIX_TEST_TIMEOUT_MS / 4);
  add(book, "ops", "10.0.0.9", "80", "");
  EXPECT_FALSE(bound.end()) << "the ADD waited on after the other copy let go";
  QCoreApplication::processEvents();
  tavix::platform::setLeasePause(nullptr);
  EXPECT_TRUE(sentDuringTheWait);
  EXPECT_TRUE(book.isVisible());
  EXPECT_EQ(book.result(), QDialog::Rejected) << "the book ended";
  EXPECT_EQ(boxes->texts(), std::vector<QString>{});
  EXPECT_EQ(usersIn(file()), (Users{"user0", "user1", "ops"}));
  EXPECT_EQ(usersShown(book), usersIn(file()));
  EXPECT_TRUE(listsAt(book, 2));
}

// A lock file that cannot be used is named in the box with its own reason.
TEST_F(AddressBookDialogTest, ALockFileThatCannotBeUsedIsNamedWithItsReason) {
  const fs::path lock = file().string() + ".lock";
  const std::pair<const char*, std::function<bool()>> kCases[] = {
      {"Is a directory", [&] { return fs::create_directory(lock); }},
      {"Not a regular file", [&] { return ::mkfifo(lock.c_str(), 0600) == 0; }},
      {"Not a regular file",
       [&] {
         fs::create_symlink(temp.path() / "elsewhere", lock);
         return true;
       }},
  };
  for (const auto& [reason, plant] : kCases) {
    ASSERT_TRUE(IPRecordFile(file()).Save(entries(1)).done());
    CAddressBookDialog book(nullptr, file());
    // In place of the lock file the save made.
    fs::remove(lock);
    ASSERT_TRUE(plant());
    boxes->clear();
    add(book, "ops", "10.0.0.9", "80", "");
    EXPECT_EQ(boxes->texts(), std::vector<QString>{stringText(4172) + '\n' + QString::fromStdString(lock.string()) +
                                                   '\n' + reason})
        << reason;
    EXPECT_EQ(usersShown(book), (Users{"user0"})) << reason;
    fs::remove_all(lock);
  }
}

// What the load could not do is told with the file and the reason; a damaged book opens with the
// entries before the damage and names where the whole file is kept.
TEST_F(AddressBookDialogTest, TheLoadTellsAnUnreadableOrDamagedBook) {
  ASSERT_TRUE(IPRecordFile(file()).Save(entries(3)).done());
  {
    std::string damaged = tavix::test::readFile(file());
    damaged[400] = '\0';
    tavix::test::writeFile(file(), damaged);
    CAddressBookDialog book(nullptr, file());
    ASSERT_TRUE(book.opened());
    EXPECT_EQ(usersShown(book), Users{"user0"});
    EXPECT_EQ(book.loadNote(), stringText(4169) + '\n' + QString::fromStdString(file().string() + ".bad"));
  }
  {
    // Read whole, but the copy aside runs into the file size limit: the book is not opened, and the
    // box says so rather than that the file could not be read.
    fs::remove(file().string() + ".bad");
    std::optional<CAddressBookDialog> opened;
    {
      const tavix::test::FileSizeLimit limit(100);
      opened.emplace(nullptr, file());
    }
    CAddressBookDialog& book = *opened;
    EXPECT_FALSE(book.opened());
    EXPECT_EQ(book.loadNote(), stringText(4170) + '\n' + QString::fromStdString(file().string()) + '\n' +
                                   QString::fromStdString(std::generic_category().message(EFBIG)));
  }
  {
    const fs::path folder = temp.path() / "folder" / "IPRecord.dat";
    fs::create_directories(folder);
    CAddressBookDialog book(nullptr, folder);
    EXPECT_FALSE(book.opened());
    EXPECT_TRUE(book.loadNote().startsWith(stringText(4168) + '\n' + QString::fromStdString(folder.string()) + '\n'))
        << book.loadNote().toStdString();
  }
  {
    CAddressBookDialog book(nullptr, temp.path() / "absent.dat");
    EXPECT_TRUE(book.loadNote().isEmpty());
  }
}

}  // namespace
