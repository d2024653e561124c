/*
 * Builds the Account page: the accounts found in the five Secure slots, ADD, DELETE and EDIT
 * buttons, an edit area for name, password, life time and level, and a typed maximum user count.
 * Edits change only record_: rows, origins, count, ownRow, maxUsers and accountsChanged, for
 * StoreAccount to use. While the edit area is open, the list buttons and the sheet buttons are
 * disabled. OK, EXIT and leaving the page close the area and enable them again. origins keep each
 * row's slot and loaded bytes, so text that was left alone can go back as it was.
 */
#include "sysdlg/pages/general/account_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "sections/field_descriptor.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/controls/digit_filter.h"
#include "sysdlg/controls/input_rules.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/sheet/section_set.h"

using enum tavix::sections::FieldId;

namespace tavix::sysdlg {
namespace {

// Message ids passed to ShowMessage for each refusal on this page.
constexpr unsigned kMemoryText = 4001;
constexpr unsigned kAddFailedText = 4002;
constexpr unsigned kEditFailedText = 4022;
constexpr unsigned kEmptyMaxText = 4042;
constexpr unsigned kMaxRangeText = 4043;
constexpr unsigned kAccountNothingToDeleteText = 4045;
constexpr unsigned kNothingToEditText = 4046;
constexpr unsigned kOwnAccountText = 4069;
constexpr unsigned kAccountSelectToDeleteText = 4086;
constexpr unsigned kSelectToEditText = 4087;
constexpr unsigned kNameTakenText = 4118;
// The byte limit for a name or password, used by LimitDeviceText and by storable().
constexpr std::size_t kNameLimit = 15;

// List position is what LifeTimeCode and LevelCode turn into a stored code; the spaces line up the
// columns.
constexpr const char* kLifeTimeChoices[] = {"1    Min", "5    Min", "10  Min", "1    Hour", "1    Day", "INFINITY"};
constexpr const char* kLevelChoices[] = {"SUPERVISOR", "HIGH         USER", "NORMAL   USER", "GUEST"};

}  // namespace

AccountPropertyPage::AccountPropertyPage(AccountRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Account).templateId));
  auto* column = new QVBoxLayout(this);
  Compact(column);

  auto* top = new QHBoxLayout;
  // Named gives each control its numeric id, which control<>() uses below to find the buttons.
  list_ = Named(new QTreeWidget, 1284);
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({StringText(3015), StringText(3016), StringText(3017)});
  const double scale = context.app.fl_DisplayScale;
  // The first column grows with the display scale, and a scale of 0 or less counts as 1. For
  // example, 1.5 gives 80 × 1.5 + 20 = 140.
  list_->setColumnWidth(0, static_cast<int>(80 * (scale > 0 ? scale : 1.0)) + 20);
  list_->setColumnWidth(1, 130);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  top->addWidget(list_, 1);
  auto* buttons = new QVBoxLayout;
  const std::pair<int, const char*> actions[] = {{1285, "ADD"}, {1286, "DELETE"}, {1287, "EDIT"}};
  for (const auto& [id, text] : actions) buttons->addWidget(Named(new QPushButton(text), id));
  buttons->addStretch(1);
  top->addLayout(buttons);
  column->addLayout(top, 1);

  auto* maxRow = new QHBoxLayout;
  maxUsers_ = Named(new QLineEdit, 1040);
  maxUsers_->setFixedWidth(maxUsers_->fontMetrics().horizontalAdvance("00000") + 12);
  maxRow->addWidget(new QLabel("Max User(s) :"));
  maxRow->addWidget(maxUsers_);
  maxRow->addStretch(1);
  column->addLayout(maxRow);
  // ADD and OK compare with the maximum as it is typed.
  FilterTypedDigits(*maxUsers_, [this](std::uint32_t typed) {
    // The clamped value goes into record_.maxUsers at once and back to the filter; out-of-range
    // input also shows 4043.
    const MaxUsersTyped clamped = ClampTypedMaxUsers(typed);
    if (clamped.outOfRange) context_.device.ShowMessage(kMaxRangeText);
    record_.maxUsers = clamped.value;
    return clamped.value;
  });

  editArea_ = new QWidget;
  auto* grid = new QGridLayout(editArea_);
  grid->setContentsMargins(0, 0, 0, 0);
  name_ = Named(new QLineEdit, 1041);
  password_ = Named(new QLineEdit, 1042);
  password_->setEchoMode(QLineEdit::Password);
  // Name and password are both limited to kNameLimit by LimitDeviceText.
  LimitDeviceText(*name_, static_cast<int>(kNameLimit), "Username", context.device);
  LimitDeviceText(*password_, static_cast<int>(kNameLimit), "Password", context.device);
  for (QLineEdit* edit : {name_, password_}) {
    // Blanks are stripped from each typed change as it happens.
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& typed) { OnChangeBlankFree(*edit, typed); });
  }
  lifeTime_ = Named(new QComboBox, 1291);
  for (const char* text : kLifeTimeChoices) lifeTime_->addItem(text);
  level_ = Named(new QComboBox, 1294);
  for (const char* text : kLevelChoices) level_->addItem(text);
  // activated fires only on a user pick, so these flags tell OnOk a real choice from the position
  // set by the code.
  connect(lifeTime_, &QComboBox::activated, this, [this] { lifeTimePicked_ = true; });
  connect(level_, &QComboBox::activated, this, [this] { levelPicked_ = true; });
  const std::tuple<const char*, int, QWidget*> fields[] = {{"Username :", 1289, name_},
                                                           {"Password :", 1290, password_},
                                                           {"Life time :", 1292, lifeTime_},
                                                           {"User level :", 1293, level_}};
  // Two fields per grid row. row/2 is the grid row and (row%2)*2 the label column, so Life time
  // (row 2) sits at grid row 1, columns 0-1.
  int row = 0;
  for (const auto& [label, id, field] : fields) {
    grid->addWidget(Named(new QLabel(label), id), row / 2, (row % 2) * 2);
    grid->addWidget(field, row / 2, (row % 2) * 2 + 1);
    ++row;
  }
  auto* okRow = new QHBoxLayout;
  okRow->addStretch(1);
  okRow->addWidget(Named(new QPushButton("OK"), 1288));
  okRow->addWidget(Named(new QPushButton("EXIT"), 1068));
  grid->addLayout(okRow, 2, 0, 1, 4);
  column->addWidget(editArea_);

  connect(control<QPushButton>(1285), &QPushButton::clicked, this, &AccountPropertyPage::OnAdd);
  connect(control<QPushButton>(1286), &QPushButton::clicked, this, &AccountPropertyPage::OnDelete);
  connect(control<QPushButton>(1287), &QPushButton::clicked, this, &AccountPropertyPage::OnEdit);
  connect(control<QPushButton>(1288), &QPushButton::clicked, this, &AccountPropertyPage::OnOk);
  connect(control<QPushButton>(1068), &QPushButton::clicked, this, &AccountPropertyPage::OnExitEdit);
  // The edit area starts hidden with ADD, DELETE and EDIT enabled.
  openEditArea(false);
}

// Missing fields read as 5 users, empty text or 0. Slots with an empty name are skipped, so rows
// are packed. For example, names in slots 0 and 3 give rows 0 and 1, with origin slots 0 and 3.
void AccountPropertyPage::load() {
  const SectionSet& sections = context_.sections;
  record_.maxUsers = static_cast<std::uint32_t>(sections.number(SecureMaxUsers).value_or(5));
  record_.rows = {};
  record_.origins = {};
  record_.count = 0;
  const std::string login = context_.app.CSettingINI.m_strUserName.get();
  for (int slot = 0; slot < 5; ++slot) {
    std::string name = sections.text(SecureUserName, slot).value_or("");
    if (name.empty()) continue;
    tavix::app::UserAccountRow& row = record_.rows[static_cast<std::size_t>(record_.count)];
    row.used = 1;
    row.password = sections.text(SecurePassword, slot).value_or("");
    row.level = static_cast<WORD>(sections.number(SecureUserLevel, slot).value_or(0));
    row.lifeTime = static_cast<DWORD>(sections.number(SecureLifeTime, slot).value_or(0));
    // The first row whose name matches the login becomes ownRow, and only while none is set.
    if (record_.ownRow < 0 && name == login) record_.ownRow = record_.count;
    record_.origins[static_cast<std::size_t>(record_.count)] = {slot, name, row.password};
    row.name = std::move(name);
    ++record_.count;
  }
  maxUsers_->setText(QString::number(record_.maxUsers));
  list_->clear();
  for (int i = 0; i < record_.count; ++i) {
    list_->addTopLevelItem(new QTreeWidgetItem);
    showRow(i);
  }
}

// Only text that parses as a number replaces maxUsers; empty or other text keeps the last value.
void AccountPropertyPage::save() {
  bool ok = false;
  const unsigned maxUsers = maxUsers_->text().toUInt(&ok);
  if (ok) record_.maxUsers = maxUsers;
}

// An empty maximum blocks leaving with 4042. Otherwise any open edit is dropped and 0 lets the
// page go.
unsigned AccountPropertyPage::leaveCheck() {
  if (maxUsers_->text().isEmpty()) return kEmptyMaxText;
  OnExitEdit();
  return 0;
}

void AccountPropertyPage::showRow(int row) {
  const tavix::app::UserAccountRow& account = record_.rows[static_cast<std::size_t>(row)];
  QTreeWidgetItem* item = list_->topLevelItem(row);
  item->setText(0, ShowDeviceText(account.name));
  item->setText(1, QString::fromStdString(LevelText(account.level)));
  item->setText(2, QString::fromStdString(LifeTimeText(account.lifeTime)));
}

// The current item counts only while it is selected; otherwise the result is -1.
int AccountPropertyPage::selectedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  return item && item->isSelected() ? list_->indexOfTopLevelItem(item) : -1;
}

// except skips the row being edited; -1 checks every row.
bool AccountPropertyPage::nameTaken(const std::string& name, int except) const {
  for (int i = 0; i < record_.count; ++i)
    if (i != except && record_.rows[static_cast<std::size_t>(i)].used && record_.rows[static_cast<std::size_t>(i)].name == name)
      return true;
  return false;
}

// ADD, DELETE and EDIT are enabled only while the edit area is closed.
void AccountPropertyPage::openEditArea(bool open) {
  editArea_->setVisible(open);
  editArea_->setEnabled(open);
  for (int id : {1285, 1286, 1287}) control(id)->setEnabled(!open);
}

// With a maximum of 5, a count of 5 is greater than 4 and is refused, while a count of 4 may add.
void AccountPropertyPage::OnAdd() {
  // A maximum of 0 sets no limit: the count is compared with the maximum less one, unsigned.
  if (static_cast<std::uint32_t>(record_.count) > record_.maxUsers - 1) {
    context_.device.ShowMessage(kAddFailedText);
    return;
  }
  ShowDeviceText(*name_, "");
  ShowDeviceText(*password_, "");
  // No selection counts as incomplete at OK, so a new account needs both lists picked.
  lifeTime_->setCurrentIndex(-1);
  level_->setCurrentIndex(-1);
  mode_ = EditMode::Adding;
  openEditArea(true);
  context_.sheet.DisableSheetButtons();
}

void AccountPropertyPage::OnEdit() {
  if (record_.count == 0) context_.device.ShowMessage(kNothingToEditText);
  const int row = selectedRow();
  if (row < 0) {
    context_.device.ShowMessage(kSelectToEditText);
    return;
  }
  const tavix::app::UserAccountRow& account = record_.rows[static_cast<std::size_t>(row)];
  // This flag keeps the level of the logged-in account unchanged at OK.
  editingOwnAccount_ = row == record_.ownRow;
  ShowDeviceText(*name_, account.name);
  ShowDeviceText(*password_, account.password);
  level_->setCurrentIndex(LevelPosition(account.level));
  lifeTime_->setCurrentIndex(LifeTimePosition(account.lifeTime));
  // The shown positions let OnOk tell a changed list from one still showing the stored code.
  shownLevel_ = level_->currentIndex();
  shownLifeTime_ = lifeTime_->currentIndex();
  levelPicked_ = lifeTimePicked_ = false;
  mode_ = EditMode::Editing;
  openEditArea(true);
  list_->setEnabled(false);
  context_.sheet.DisableSheetButtons();
}

// Only an edited row is checked against its loaded bytes, while new rows use an empty origin. Text
// fits when the device can hold it within 15 bytes. Loaded text that is non-empty and unchanged
// also fits, even when it is longer.
bool AccountPropertyPage::storable() const {
  const int row = mode_ == EditMode::Editing ? selectedRow() : -1;
  const AccountOrigin loaded = row >= 0 ? record_.origins[static_cast<std::size_t>(row)] : AccountOrigin{};
  const auto fits = [](const QLineEdit& edit, const std::string& asLoaded) {
    const std::string bytes = DeviceTextBytes(edit.text(), asLoaded);
    return (DeviceTextHolds(edit.text(), asLoaded) && bytes.size() <= kNameLimit) ||
           (!asLoaded.empty() && bytes == asLoaded);
  };
  return fits(*name_, loaded.name) && fits(*password_, loaded.password);
}

// storable() is checked while the edit area is still open. Every other refusal below closes the
// area first.
void AccountPropertyPage::OnOk() {
  // A name or password the device cannot hold is refused with the edit area still open, as typed.
  if (mode_ != EditMode::None && !storable()) {
    context_.device.ShowMessage(mode_ == EditMode::Editing ? kEditFailedText : kAddFailedText);
    return;
  }
  openEditArea(false);
  // mode_ is cleared before any return, so a refused OK does not leave the page in an edit mode.
  const EditMode mode = std::exchange(mode_, EditMode::None);
  const std::string name = name_->text().toUtf8().toStdString();
  const std::string password = password_->text().toUtf8().toStdString();
  // An account needs a name, a password and a choice in both lists.
  const bool incomplete = name.empty() || password.empty() || lifeTime_->currentIndex() < 0 || level_->currentIndex() < 0;
  if (mode == EditMode::Editing) {
    // The list and the sheet buttons come back before the checks, so a refused edit still ends the
    // edit.
    list_->setEnabled(true);
    context_.sheet.EnableSheetButtons();
    const int row = selectedRow();
    if (incomplete || row < 0) {
      context_.device.ShowMessage(kEditFailedText);
      return;
    }
    if (nameTaken(name, row)) {
      context_.device.ShowMessage(kNameTakenText);
      return;
    }
    tavix::app::UserAccountRow& account = record_.rows[static_cast<std::size_t>(row)];
    const tavix::app::UserAccountRow before = account;
    // A code the lists cannot show (they show it as a neighbour) stays unless the user picks a choice.
    const bool levelChosen = levelPicked_ || level_->currentIndex() != shownLevel_;
    const bool lifeTimeChosen = lifeTimePicked_ || lifeTime_->currentIndex() != shownLifeTime_;
    // The logged-in account keeps its level: nobody demotes the account in use.
    if (!editingOwnAccount_ && levelChosen) account.level = LevelCode(level_->currentIndex());
    if (lifeTimeChosen) account.lifeTime = LifeTimeCode(lifeTime_->currentIndex());
    // The current bytes are the basis DeviceTextBytes keeps when the shown text is unchanged.
    account.name = DeviceTextBytes(name_->text(), account.name);
    account.password = DeviceTextBytes(password_->text(), account.password);
    showRow(row);
    // The flag is set only when a stored field actually differs.
    record_.accountsChanged |= account.level != before.level || account.lifeTime != before.lifeTime ||
                               account.name != before.name || account.password != before.password;
    editingOwnAccount_ = false;
    return;
  }
  // OK with no edit open does nothing more.
  if (mode != EditMode::Adding) return;
  context_.sheet.EnableSheetButtons();
  if (incomplete) {
    context_.device.ShowMessage(kAddFailedText);
    return;
  }
  if (nameTaken(name, -1)) {
    context_.device.ShowMessage(kNameTakenText);
    return;
  }
  // The rows array is full, so there is no free row for the account.
  if (record_.count >= static_cast<int>(record_.rows.size())) {
    context_.device.ShowMessage(kMemoryText);
    return;
  }
  // Checked again because the maximum may have been typed while the edit area was open.
  if (static_cast<std::uint32_t>(record_.count) > record_.maxUsers - 1) {
    context_.device.ShowMessage(kAddFailedText);
    return;
  }
  tavix::app::UserAccountRow& account = record_.rows[static_cast<std::size_t>(record_.count)];
  // A new row is in use, takes the codes for the picked positions, and holds the name and password
  // as typed, in UTF-8.
  account = {1, LevelCode(level_->currentIndex()), LifeTimeCode(lifeTime_->currentIndex()), name, password};
  // A new account has no loaded slot or bytes.
  record_.origins[static_cast<std::size_t>(record_.count)] = {};
  list_->addTopLevelItem(new QTreeWidgetItem);
  showRow(record_.count);
  ++record_.count;
  record_.accountsChanged = true;
}

void AccountPropertyPage::OnDelete() {
  if (record_.count == 0) context_.device.ShowMessage(kAccountNothingToDeleteText);
  const int row = selectedRow();
  if (row < 0) {
    context_.device.ShowMessage(kAccountSelectToDeleteText);
    return;
  }
  // The logged-in account cannot be deleted.
  if (row == record_.ownRow) {
    context_.device.ShowMessage(kOwnAccountText);
    return;
  }
  delete list_->takeTopLevelItem(row);
  // The rows after it move up, and the last row in use becomes free.
  for (int i = row; i + 1 < record_.count; ++i) {
    record_.rows[static_cast<std::size_t>(i)] = record_.rows[static_cast<std::size_t>(i + 1)];
    record_.origins[static_cast<std::size_t>(i)] = record_.origins[static_cast<std::size_t>(i + 1)];
  }
  // For example, with count 3, deleting row 0 moves rows 1 and 2 up to 0 and 1, clears row 2, and
  // leaves count 2.
  record_.rows[static_cast<std::size_t>(record_.count - 1)] = {};
  record_.origins[static_cast<std::size_t>(record_.count - 1)] = {};
  --record_.count;
  // ownRow moves up with its row when a row above it goes.
  if (record_.ownRow > row) --record_.ownRow;
  record_.accountsChanged = true;
}

void AccountPropertyPage::OnExitEdit() {
  // With nothing open, the call changes nothing and leaves the sheet buttons as they are.
  if (mode_ == EditMode::None && !editArea_->isVisibleTo(this)) return;
  openEditArea(false);
  mode_ = EditMode::None;
  editingOwnAccount_ = false;
  ShowDeviceText(*name_, "");
  ShowDeviceText(*password_, "");
  lifeTime_->setCurrentIndex(-1);
  level_->setCurrentIndex(-1);
  list_->setEnabled(true);
  context_.sheet.EnableSheetButtons();
}

void AccountPropertyPage::OnChangeBlankFree(QLineEdit& edit, const QString& typed) {
  // An emptied edit is left alone; the account keeps its last name until OK.
  if (typed.isEmpty()) return;
  // Blanks are removed from the UTF-8 text, which is replaced only when something was removed; the
  // cursor then goes to the end.
  const QString kept = QString::fromUtf8(RemoveBlanks(typed.toUtf8().toStdString()));
  if (kept != typed) edit.setText(kept);
  edit.setCursorPosition(static_cast<int>(edit.text().size()));
}

// Registers the Account page number with its record type, page class and store function.
const PageRegistration kAccountPage{PageNumber::Account,
                                    MakePageParts<AccountRecord, AccountPropertyPage, &StoreAccount>()};

}  // namespace tavix::sysdlg
