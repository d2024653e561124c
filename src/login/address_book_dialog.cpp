#include "login/address_book_dialog.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

#include "gui/failed_save.h"
#include "gui/keys_without_input_method.h"
#include "gui/main_window_close.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "login/server_address.h"
#include "login/typed_text_limit.h"
#include "platform/error_text.h"
#include "platform/folders.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

using tavix::login::AddressBook;
using tavix::login::IPRecordChange;
using tavix::login::IPRecordEntry;
using tavix::login::IPRecordFailure;

namespace {

constexpr int kMargin = 12;
constexpr int kHeadingHeight = 18;
constexpr int kRowHeight = 28;
constexpr int kVisibleEntries = AddressBook::kScrollFrom - 1;
constexpr int kUserLength = 15;
constexpr int kButtonWidth = 84;

// The four columns: heading, x, width.
struct Column {
  const char* heading;
  WORD list;
  WORD edit;
  int x;
  int width;
};
constexpr Column kBookColumns[] = {
    {"User", CAddressBookDialog::IDC_USER_LIST, CAddressBookDialog::IDC_ENTRY_USER, kMargin, 120},
    {"IP Address", CAddressBookDialog::IDC_IP_LIST, CAddressBookDialog::IDC_ENTRY_IP, 134, 170},
    {"Port", CAddressBookDialog::IDC_PORT_LIST, CAddressBookDialog::IDC_ENTRY_PORT, 306, 60},
    {"Comment", CAddressBookDialog::IDC_COMMENT_LIST, CAddressBookDialog::IDC_ENTRY_COMMENT, 368, 170},
};
constexpr int kScrollX = 540;
constexpr int kScrollWidth = 17;
constexpr int kDialogWidth = kScrollX + kScrollWidth + kMargin;
constexpr int kEntryOkWidth = 52;

struct ButtonRow {
  const char* caption;
  WORD id;
};
constexpr ButtonRow kButtons[] = {{"ADD", CAddressBookDialog::IDC_ADD},
                                  {"DELETE", CAddressBookDialog::IDC_DELETE},
                                  {"EDIT", CAddressBookDialog::IDC_EDIT},
                                  {"SELECT", CAddressBookDialog::IDC_SELECT},
                                  {"CANCEL", CAddressBookDialog::IDC_CANCEL}};

QString text(const std::string& s) { return QString::fromStdString(s); }

constexpr unsigned kEntryGoneText = 4167;
constexpr unsigned kUnreadableText = 4168;
constexpr unsigned kDamagedText = 4169;
constexpr unsigned kNotKeptAsideText = 4170;

QString stringText(unsigned id) { return QString::fromUtf8(tavix::res::LoadStringText(id)); }

// What the field of column `column` in the file holds whole.
tavix::login::TypedTextLimit fieldLimit(std::size_t column) {
  return {static_cast<int>(tavix::login::kIPRecordTextSize), tavix::login::TypedTextLimit::Unit::kBytes,
          QString::fromLatin1(kBookColumns[column].heading)};
}

// What the entry box of column `column` takes as typed: the user name 15 letters, the others their
// field.
tavix::login::TypedTextLimit typedLimit(std::size_t column) {
  if (column != 0) return fieldLimit(column);
  return {kUserLength, tavix::login::TypedTextLimit::Unit::kLetters, QString::fromLatin1(kBookColumns[column].heading)};
}

// The columns whose entry boxes hold text.
constexpr std::size_t kTextColumns[] = {0, 1, 3};

// Why the book at `file` did not open, noted in trace.log; the text the user is told.
QString traceUnopened(const std::filesystem::path& file, const IPRecordFailure& failure) {
  const std::string reason = tavix::platform::errorText(failure.error);
  if (failure.kind == IPRecordFailure::Kind::kNotKeptAside) {
    WriteTraceLog(file.string() + " holds a damaged or partial record, and the whole file could not be kept aside (" +
                  reason + "); it is not loaded and left as it is");
    return stringText(kNotKeptAsideText) + '\n' + text(file.string()) + '\n' + text(reason);
  }
  WriteTraceLog(file.string() + " could not be read (" + reason + "); it is left as it is");
  return stringText(kUnreadableText) + '\n' + text(file.string()) + '\n' + text(reason);
}

// A damaged book, loaded up to the damage, whose whole file is kept as `keptAs`.
QString traceDamaged(const std::filesystem::path& file, const std::filesystem::path& keptAs) {
  WriteTraceLog(file.string() + " holds a damaged or partial record; the whole file is kept as " + keptAs.string());
  return stringText(kDamagedText) + '\n' + text(keptAs.string());
}

}  // namespace

CAddressBookDialog::CAddressBookDialog(QWidget* parent)
    : CAddressBookDialog(parent, tavix::platform::programFolder() / "IPRecord.dat") {}

CAddressBookDialog::CAddressBookDialog(QWidget* parent, std::filesystem::path file)
    : QDialog(parent), file_(std::move(file)) {
  setObjectName(QStringLiteral("CAddressBookDialog"));
  setWindowTitle(QStringLiteral("IP Address Book"));
  createControls();
  showEntryRow(false);
  opened_ = loadBook();
  refresh();
}

bool CAddressBookDialog::loadBook() {
  auto loaded = file_.Load();
  if (!loaded) {
    loadNote_ = traceUnopened(file_.path(), file_.failure());
    return false;
  }
  loadNote_ = loaded->keptAs.empty() ? QString() : traceDamaged(file_.path(), loaded->keptAs);
  book_.Load(std::move(loaded->entries));
  if (!book_.entries().empty()) m_iMajorPort = std::atoi(book_.entries().back().port.c_str());
  return true;
}

void CAddressBookDialog::saveChange(const IPRecordChange& change) {
  const tavix::login::IPRecordSave saved = file_.Apply(change);
  QStringList told;
  if (!saved.keptAs.empty()) told << traceDamaged(file_.path(), saved.keptAs);
  if (saved.gone) {
    WriteTraceLog(file_.path().string() + " no longer holds the entry of " + change.was.user + " at " +
                  change.was.address + "; it is not changed");
    told << stringText(kEntryGoneText);
  } else if (!saved.written.done()) {
    // What stood in the way: another copy, the lock file, or the save itself.
    told << tavix::gui::TraceNotSaved(file_.path(), saved.notLocked, saved.written);
  }
  // The lists show what the file holds, so nothing looks saved that is not, and what another copy
  // saved shows too.
  if (saved.read) {
    book_.Load(saved.entries);
    if (saved.changed >= 0) book_.SelectFromList(saved.changed);
  } else if (!loadBook()) {
    told << loadNote_;
    if (!saved.notLocked.cut) tavix::gui::showMessageBox(this, told.join('\n'));
    opened_ = false;
    done(kResultFileError);
    return;
  }
  refresh();
  // A close during the wait for another copy asked for nothing more: trace.log tells what was not saved.
  if (!told.isEmpty() && !saved.notLocked.cut) tavix::gui::showMessageBox(this, told.join('\n'));
}

void CAddressBookDialog::createControls() {
  const int listHeight = kVisibleEntries * (fontMetrics().height() + 2) + 6;
  const int listTop = kMargin + kHeadingHeight + 4;
  const int rowTop = listTop + listHeight + 10;
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    const Column& column = kBookColumns[i];
    auto* heading = new QLabel(QString::fromLatin1(column.heading), this);
    heading->setGeometry(column.x, kMargin, column.width, kHeadingHeight);
    auto* list = new QListWidget(this);
    list->setObjectName(QString::number(column.list));
    list->setGeometry(column.x, listTop, column.width, listHeight);
    // The one scroll bar beside the lists moves them all.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) { OnSelchangeList(row); });
    lists_[i] = list;

    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(column.edit));
    // The last edit leaves room for the row's OK button.
    const int width = i + 1 == lists_.size() ? column.width - kEntryOkWidth + kScrollWidth : column.width;
    edit->setGeometry(column.x, rowTop, width, kRowHeight);
    entryEdits_[i] = edit;
  }
  // Each text box keeps what its field stores, and refuses whole what would not fit: nothing is cut.
  for (std::size_t i : kTextColumns) tavix::login::LimitTypedText(*entryEdits_[i], typedLimit(i));
  entryEdits_[2]->setValidator(new QIntValidator(0, 999999999, entryEdits_[2]));
  // The address (digits and dots, or a host name of letters, digits, "-" and ".") and the port have
  // nothing to compose.
  tavix::gui::TakeKeysWithoutInputMethod(*entryEdits_[1]);
  tavix::gui::TakeKeysWithoutInputMethod(*entryEdits_[2]);

  m_ScrollBar = new QScrollBar(Qt::Vertical, this);
  m_ScrollBar->setObjectName(QString::number(IDC_SCROLL));
  m_ScrollBar->setGeometry(kScrollX, listTop, kScrollWidth, listHeight);
  m_ScrollBar->setSingleStep(1);
  m_ScrollBar->setPageStep(5);
  connect(m_ScrollBar, &QScrollBar::valueChanged, this, [this](int value) { OnVScroll(value); });

  entryOk_ = new QPushButton(QStringLiteral("OK"), this);
  entryOk_->setObjectName(QString::number(IDC_ENTRY_OK));
  entryOk_->setGeometry(kScrollX + kScrollWidth - kEntryOkWidth + 6, rowTop, kEntryOkWidth - 6, kRowHeight);
  connect(entryOk_, &QPushButton::clicked, this, &CAddressBookDialog::OnConfirmEntry);

  using Handler = void (CAddressBookDialog::*)();
  constexpr Handler kHandlers[] = {&CAddressBookDialog::OnAdd, &CAddressBookDialog::OnDelete,
                                   &CAddressBookDialog::OnEditButton, &CAddressBookDialog::OnSelect,
                                   &CAddressBookDialog::accept};
  const int gap = (kDialogWidth - 2 * kMargin - 5 * kButtonWidth) / 4;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    auto* button = new QPushButton(QString::fromLatin1(kButtons[i].caption), this);
    button->setObjectName(QString::number(kButtons[i].id));
    button->setGeometry(kMargin + static_cast<int>(i) * (kButtonWidth + gap), rowTop, kButtonWidth, kRowHeight);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler = kHandlers[i]] { (this->*handler)(); });
    buttons_[i] = button;
  }
  // CANCEL, like Esc, closes the book during an entry's wait for another copy, which then ends.
  tavix::gui::MarkDialogCloseKey(*buttons_[4]);
  setFixedSize(kDialogWidth, rowTop + kRowHeight + kMargin);
}

void CAddressBookDialog::showEntryRow(bool shown) {
  for (auto* edit : entryEdits_) edit->setVisible(shown);
  entryOk_->setVisible(shown);
  for (auto* button : buttons_) button->setVisible(!shown);
  if (shown) entryEdits_[0]->setFocus();
}

void CAddressBookDialog::refresh() {
  refreshing_ = true;
  const auto& entries = book_.entries();
  const std::string IPRecordEntry::*fields[] = {&IPRecordEntry::user, &IPRecordEntry::address, &IPRecordEntry::port,
                                                &IPRecordEntry::comment};
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    QListWidget* list = lists_[i];
    QStringList items;
    for (const auto& entry : entries) items << text(entry.*fields[i]);
    bool same = list->count() == items.size();
    for (int row = 0; same && row < items.size(); ++row) same = list->item(row)->text() == items[row];
    if (!same) {
      list->clear();
      list->addItems(items);
    }
    list->setCurrentRow(book_.selection());
    if (book_.selection() != AddressBook::kNoSelection) list->scrollToItem(list->item(book_.selection()));
  }
  m_ScrollBar->setRange(0, std::max(0, book_.count() - 1));
  m_ScrollBar->setValue(book_.scrollPosition());
  m_ScrollBar->setEnabled(book_.scrollEnabled());
  refreshing_ = false;
}

void CAddressBookDialog::OnVScroll(int position) {
  if (refreshing_) return;
  book_.Scroll(AddressBook::ScrollCode::kThumbPosition, position);
  refresh();
}

void CAddressBookDialog::OnSelchangeList(int row) {
  if (refreshing_) return;
  book_.SelectFromList(row);
  refresh();
}

IPRecordEntry CAddressBookDialog::readEntryRow(int& port) const {
  // A port the integer exchange cannot read counts as 0, which adding refuses.
  port = entryEdits_[2]->text().toInt();
  return {entryEdits_[0]->text().toStdString(), entryEdits_[1]->text().toStdString(),
          entryEdits_[3]->text().toStdString(), std::to_string(port)};
}

void CAddressBookDialog::writeEntryRow(const IPRecordEntry& entry) {
  entryEdits_[0]->setText(text(entry.user));
  entryEdits_[1]->setText(text(entry.address));
  entryEdits_[2]->setText(QString::number(m_iMajorPort));
  entryEdits_[3]->setText(text(entry.comment));
}

void CAddressBookDialog::OnAdd() {
  m_wEditMode = 1;
  for (auto* edit : entryEdits_) edit->clear();
  showEntryRow(true);
  m_fAddMode = true;
}

void CAddressBookDialog::OnEditButton() {
  if (const unsigned message = book_.CheckSelection()) return tavix::gui::showMessageBoxId(this, message);
  m_wEditMode = 2;
  const IPRecordEntry& entry = book_.entries()[static_cast<std::size_t>(book_.selection())];
  m_iMajorPort = std::atoi(entry.port.c_str());
  writeEntryRow(entry);
  showEntryRow(true);
  for (auto* list : lists_) list->setEnabled(false);
}

void CAddressBookDialog::OnConfirmEntry() {
  // A text set into a box rather than typed is judged here, so the file never cuts one.
  for (std::size_t i : kTextColumns) {
    const tavix::login::TypedTextLimit limit = fieldLimit(i);
    if (tavix::login::FitsTypedTextLimit(entryEdits_[i]->text(), limit)) continue;
    tavix::gui::showMessageBox(this, tavix::login::TooLongForFieldText(limit));
    entryEdits_[i]->setFocus(Qt::OtherFocusReason);
    return;
  }
  int port = 0;
  const IPRecordEntry entry = readEntryRow(port);
  // An address the login could not connect to as typed is refused here, where it is typed; an empty
  // one is left to the book, which names the empty entry.
  if (!entry.address.empty() && !tavix::login::IsServerAddress(entry.address)) {
    tavix::gui::showMessageBox(this, QString::fromStdString(tavix::login::NotAServerAddressText(kBookColumns[1].heading)));
    entryEdits_[1]->setFocus(Qt::OtherFocusReason);
    entryEdits_[1]->selectAll();
    return;
  }
  showEntryRow(false);
  IPRecordChange change;
  if (m_wEditMode == 2) {
    m_iMajorPort = port;
    change.kind = IPRecordChange::Kind::kEdit;
    change.index = book_.selection();
    // EDIT opened the row on a selected entry, and the lists stay disabled until it is confirmed.
    change.was = book_.entries()[static_cast<std::size_t>(change.index)];
    book_.Replace(change.index, entry, port);
    for (auto* list : lists_) list->setEnabled(true);
  } else if (const unsigned message = book_.Add(entry, port)) {
    m_fAddMode = false;
    refresh();
    return tavix::gui::showMessageBoxId(this, message);
  }
  m_fAddMode = false;
  // Replace and Add leave the changed entry selected, its port as the book keeps it.
  if (book_.selection() != AddressBook::kNoSelection) change.entry = book_.entries()[static_cast<std::size_t>(book_.selection())];
  refresh();
  saveChange(change);
}

void CAddressBookDialog::OnDelete() {
  const int index = book_.selection();
  if (const unsigned message = book_.CheckSelection()) return tavix::gui::showMessageBoxId(this, message);
  const IPRecordChange change{IPRecordChange::Kind::kDelete, index, book_.entries()[static_cast<std::size_t>(index)], {}};
  book_.Delete();
  refresh();
  saveChange(change);
}

void CAddressBookDialog::OnSelect() {
  unsigned message = 0;
  switch (book_.Select(message)) {
    case AddressBook::SelectResult::kNone:
      tavix::gui::showMessageBoxId(this, message);
      return;
    case AddressBook::SelectResult::kEmpty:
      tavix::gui::showMessageBoxId(this, message);
      done(kResultFileError);
      return;
    case AddressBook::SelectResult::kChosen:
      chosen_ = book_.entries()[static_cast<std::size_t>(book_.selection())];
      m_iMajorPort = std::atoi(chosen_.port.c_str());
      done(kResultChosen);
      return;
  }
}

void CAddressBookDialog::accept() { done(kResultClosed); }

namespace tavix {

int RunAddressBook(QWidget* parent, IPRecordEntry& chosen) {
  CAddressBookDialog book(parent);
  if (!book.loadNote().isEmpty()) tavix::gui::showMessageBox(parent, book.loadNote());
  if (!book.opened()) return CAddressBookDialog::kResultFileError;
  const int result = tavix::gui::runModal(book);
  if (result == CAddressBookDialog::kResultChosen) {
    chosen = book.chosen();
    chosen.port = std::to_string(book.majorPort());
  }
  return result;
}

}  // namespace tavix
