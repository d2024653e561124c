#pragma once

#include <QDialog>

#include <array>
#include <filesystem>
#include <optional>

#include "login/address_book.h"
#include "login/ip_record_file.h"
#include "platform/types.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

// "IP Address Book": the devices the operator logs in to, kept in IPRecord.dat. The whole file is
// read when the dialog opens; each entry added, edited or deleted is applied at once to the file as
// it is then (another copy of the program may have changed it), and the lists then show the file.
// Closing writes nothing. A change that cannot be saved, or whose entry is gone, is told in a box.
class CAddressBookDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultChosen = 100;
  static constexpr int kResultClosed = 1;
  static constexpr int kResultFileError = -1;

  // Control ids (each control's objectName).
  static constexpr WORD IDC_USER_LIST = 1232;
  static constexpr WORD IDC_IP_LIST = 1233;
  static constexpr WORD IDC_PORT_LIST = 1242;
  static constexpr WORD IDC_COMMENT_LIST = 1235;
  static constexpr WORD IDC_SCROLL = 1234;
  static constexpr WORD IDC_ADD = 1118;
  static constexpr WORD IDC_DELETE = 1117;
  static constexpr WORD IDC_EDIT = 1119;
  static constexpr WORD IDC_SELECT = 1029;
  static constexpr WORD IDC_CANCEL = 1;
  static constexpr WORD IDC_ENTRY_USER = 1238;
  static constexpr WORD IDC_ENTRY_IP = 1042;
  static constexpr WORD IDC_ENTRY_PORT = 1240;
  static constexpr WORD IDC_ENTRY_COMMENT = 1239;
  static constexpr WORD IDC_ENTRY_OK = 1244;

  explicit CAddressBookDialog(QWidget* parent = nullptr);
  CAddressBookDialog(QWidget* parent, std::filesystem::path file);

  // False when IPRecord.dat is there but cannot be read: the dialog then ends at once with
  // kResultFileError and saves nothing. A missing file opens an empty book.
  bool opened() const { return opened_; }
  // What the user is told of the load: why the book did not open, or that it was damaged and where
  // the whole file is kept; empty when there is nothing to tell.
  const QString& loadNote() const { return loadNote_; }

  // The entry SELECT chose.
  const tavix::login::IPRecordEntry& chosen() const { return chosen_; }
  int majorPort() const { return m_iMajorPort; }
  const tavix::login::AddressBook& book() const { return book_; }

  void OnAdd();
  void OnDelete();
  void OnEditButton();
  void OnConfirmEntry();
  void OnSelect();

  // The CANCEL button is the dialog's OK: it ends with 1.
  void accept() override;

 private:
  void createControls();
  // Reads the file into the book; false when it cannot be read. Either way loadNote_ tells why.
  bool loadBook();
  // Applies a change the user made to the file, and shows what the file then holds.
  void saveChange(const tavix::login::IPRecordChange& change);
  void OnVScroll(int position);
  void OnSelchangeList(int row);
  // Shows the entry row (with the five buttons hidden) or the buttons.
  void showEntryRow(bool shown);
  // Fills the lists from the book and puts the common selection and the scroll bar right.
  void refresh();
  tavix::login::IPRecordEntry readEntryRow(int& port) const;
  void writeEntryRow(const tavix::login::IPRecordEntry& entry);

  tavix::login::IPRecordFile file_;
  bool opened_ = false;
  QString loadNote_;
  tavix::login::AddressBook book_;
  tavix::login::IPRecordEntry chosen_;
  int m_iMajorPort = 0;
  WORD m_wEditMode = 0;
  bool m_fAddMode = false;
  bool refreshing_ = false;

  std::array<QListWidget*, 4> lists_{};  // user, address, port, comment
  QScrollBar* m_ScrollBar = nullptr;
  std::array<QPushButton*, 5> buttons_{};  // ADD, DELETE, EDIT, SELECT, CANCEL
  std::array<QLineEdit*, 4> entryEdits_{};  // user, address, port, comment
  QPushButton* entryOk_ = nullptr;
};

namespace tavix {

// Runs the address book modally; kResultChosen with the chosen entry, kResultFileError
// when the file cannot be opened (told in a box), else what the dialog ended with. A book that
// opens damaged is told before it shows.
int RunAddressBook(QWidget* parent, tavix::login::IPRecordEntry& chosen);

}  // namespace tavix
