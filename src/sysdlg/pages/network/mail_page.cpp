/*
 * Builds the Mail page and keeps its record in step with the form and the address list. load
 * copies the snapshot into the record, reads the alarm-address fields from the SMTP bytes,
 * remembers each one, and lists the non-empty ones with the field each came from. Add, Delete and
 * Edit change the list through CMailAccountEditDlg, set addressListChanged and rebuild the
 * record's addresses at once. save turns the texts into device bytes and rebuilds the addresses
 * again only when the list changed. Rows carry their bytes in a data role, so what goes back is
 * read from the row, not re-encoded from its display.
 */
#include "sysdlg/pages/network/mail_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "sections/alarm_address.h"
#include "sections/mail_from.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/pages/network/mail_account_edit_dlg.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

constexpr unsigned kTooManyText = 4041;
constexpr unsigned kMailSelectToDeleteText = 4088;
constexpr unsigned kMailSelectToEditText = 4089;
// The list holds at most four rows, as many as loadedAddresses_ has entries.
constexpr std::size_t kMaxAddresses = 4;

// Where a row of the address list keeps its address's bytes.
constexpr int kAddressBytesRole = Qt::UserRole + 1;

// Shows an address in its row; the narrow column elides long addresses, so the tip shows it whole.
void ShowAddress(QTreeWidgetItem& row, const std::string& address) {
  const QString shown = ShowDeviceText(address);
  row.setText(0, shown);
  row.setToolTip(0, shown);
  // Later reads take the bytes from here, not from the shown text, so an untouched address keeps
  // its exact bytes.
  row.setData(0, kAddressBytesRole, QByteArray::fromStdString(address));
}

QTreeWidgetItem* AddressRow(const std::string& address) {
  auto* row = new QTreeWidgetItem;
  ShowAddress(*row, address);
  return row;
}

std::string AddressBytes(const QTreeWidgetItem& row) {
  return row.data(0, kAddressBytesRole).toByteArray().toStdString();
}

}  // namespace

MailPropertyPage::MailPropertyPage(MailRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  // The page's object name is its template id from the page table.
  setObjectName(QString::number(RowOf(PageNumber::Mail).templateId));
  auto* column = new QVBoxLayout(this);
  Compact(column);
  auto* top = new QGridLayout;
  Compact(top, 0);
  top->setHorizontalSpacing(12);
  server_ = Named(new QLineEdit, 1044);
  LimitDeviceText(*server_, 63, "Server", context.device);
  mailFrom_ = Named(new QLineEdit, 1045);
  // The sender's limit comes from MailFromLimit for the sections' device, not from a fixed number.
  LimitDeviceText(*mailFrom_, static_cast<int>(ts::MailFromLimit(context.sections.device())), "Mail from",
                  context.device);
  top->addWidget(new QLabel("Server :"), 0, 0);
  top->addWidget(server_, 0, 1);
  top->addWidget(new QLabel("Mail from :"), 1, 0);
  top->addWidget(mailFrom_, 1, 1);
  column->addLayout(top);

  auto* verifyGroup = new QGroupBox("Verify Password");
  auto* verifyGrid = new QGridLayout(verifyGroup);
  Compact(verifyGrid, 8);
  verifyYes_ = Named(new QRadioButton("Yes"), 1268);
  verifyNo_ = Named(new QRadioButton("No"), 1269);
  auto* radios = new QHBoxLayout;
  radios->addWidget(verifyYes_);
  radios->addWidget(verifyNo_);
  radios->addStretch(1);
  user_ = Named(new QLineEdit, 1042);
  LimitDeviceText(*user_, 31, "User", context.device);
  password_ = Named(new QLineEdit, 1043);
  LimitDeviceText(*password_, 31, "Password", context.device);
  password_->setEchoMode(QLineEdit::Password);
  // User and password share a row, so the address list keeps room for its buttons.
  verifyGrid->addWidget(new QLabel("Verify :"), 0, 0);
  verifyGrid->addLayout(radios, 0, 1, 1, 3);
  verifyGrid->addWidget(new QLabel("User :"), 1, 0);
  verifyGrid->addWidget(user_, 1, 1);
  verifyGrid->addWidget(new QLabel("Password :"), 1, 2);
  verifyGrid->addWidget(password_, 1, 3);
  column->addWidget(verifyGroup);
  // Yes sets verify byte 2 and No sets 0, the two values load also passes to OnVerify.
  connect(verifyYes_, &QRadioButton::clicked, this, [this] { OnVerify(2); });
  connect(verifyNo_, &QRadioButton::clicked, this, [this] { OnVerify(0); });

  auto* listGroup = new QGroupBox("Modify alarm email address ");
  auto* listRow = new QHBoxLayout(listGroup);
  Compact(listRow, 8);
  addresses_ = Named(new QTreeWidget, 1267);
  addresses_->setRootIsDecorated(false);
  addresses_->setColumnCount(1);
  addresses_->setHeaderLabels({StringText(3014)});
  addresses_->header()->setStretchLastSection(true);
  addresses_->setSelectionBehavior(QAbstractItemView::SelectRows);
  listRow->addWidget(addresses_, 1);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(4);
  const std::pair<int, const char*> actions[] = {{1118, "ADD"}, {1117, "DELETE"}, {1119, "EDIT"}};
  for (const auto& [id, text] : actions) buttons->addWidget(Named(new QPushButton(text), id));
  buttons->addStretch(1);
  listRow->addLayout(buttons);
  column->addWidget(listGroup, 1);
  connect(control<QPushButton>(1118), &QPushButton::clicked, this, &MailPropertyPage::OnAdd);
  connect(control<QPushButton>(1117), &QPushButton::clicked, this, &MailPropertyPage::OnDelete);
  connect(control<QPushButton>(1119), &QPushButton::clicked, this, &MailPropertyPage::OnEdit);

  // The template's "MAIL INFO" button: never visible, its click does nothing.
  auto* info = Named(new QPushButton("MAIL INFO", this), 1068);
  info->hide();
  info->setEnabled(false);
}

void MailPropertyPage::load() {
  const ConfigSnapshot& snapshot = context_.snapshot;
  const ts::SectionDevice& device = context_.sections.device();
  record_.mailFrom = snapshot.mailFrom;
  record_.server = snapshot.mailServer;
  record_.password = snapshot.mailPassword;
  record_.user = snapshot.mailUser;
  record_.verify = snapshot.verify;
  record_.addresses.clear();
  record_.addressSlots.clear();
  const auto smtp = context_.sections.bytes(ts::SectionId::Smtp);
  for (int i = 0; i < ts::kAlarmAddressCount; ++i) {
    std::string address = ts::ReadAlarmAddress(smtp, device, i);
    // Every field is remembered, empty ones too, so takeAddresses can tell whether a row still
    // holds what its field held.
    loadedAddresses_[static_cast<std::size_t>(i)] = address;
    // Empty fields get no row, so row and field numbers can differ: with fields 0 and 2 filled,
    // rows 0 and 1 get slots 0 and 2.
    if (address.empty()) continue;
    record_.addresses.push_back(std::move(address));
    record_.addressSlots.push_back(i);
  }

  ShowDeviceText(*server_, record_.server);
  ShowDeviceText(*mailFrom_, record_.mailFrom);
  ShowDeviceText(*user_, record_.user);
  ShowDeviceText(*password_, record_.password);
  // A verify byte other than 0 or 2 leaves the radios unchecked and the edits as they are.
  if (record_.verify == 0 || record_.verify == 2) OnVerify(record_.verify);
  addresses_->clear();
  for (std::size_t row = 0; row < record_.addresses.size(); ++row) {
    auto* item = AddressRow(record_.addresses[row]);
    // Qt::UserRole holds the field number; rows added later have none.
    item->setData(0, Qt::UserRole, record_.addressSlots[row]);
    addresses_->addTopLevelItem(item);
  }
}

unsigned MailPropertyPage::leaveCheck() {
  return RefuseUnfitDeviceText(
      {{server_, "Server"}, {mailFrom_, "Mail from"}, {user_, "User"}, {password_, "Password"}}, context_.device);
}

void MailPropertyPage::save() {
  record_.server = DeviceTextBytes(server_->text(), record_.server);
  record_.mailFrom = DeviceTextBytes(mailFrom_->text(), record_.mailFrom);
  record_.user = DeviceTextBytes(user_->text(), record_.user);
  record_.password = DeviceTextBytes(password_->text(), record_.password);
  // An unchanged list leaves addresses and slots as load set them.
  if (record_.addressListChanged) takeAddresses();
}

void MailPropertyPage::takeAddresses() {
  std::vector<std::string> addresses;
  std::vector<int> loadedFrom;
  for (int row = 0; row < addresses_->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = addresses_->topLevelItem(row);
    const QVariant origin = item->data(0, Qt::UserRole);
    // An added row has no field number and becomes -1.
    const int slot = origin.isValid() ? origin.toInt() : -1;
    // Clamped only for this lookup. A slot of -1 reads field 0, which does no harm because
    // asLoaded also needs slot >= 0.
    const std::string& loaded = loadedAddresses_[static_cast<std::size_t>(std::clamp(slot, 0, 3))];
    const std::string bytes = AddressBytes(*item);
    // An edited row keeps its Qt::UserRole slot but, with different bytes, gets -1 and is written
    // anew. A row edited back to its loaded bytes gets its slot again.
    const bool asLoaded = slot >= 0 && bytes == loaded;
    addresses.push_back(bytes);
    loadedFrom.push_back(asLoaded ? slot : -1);
  }
  record_.addresses = std::move(addresses);
  record_.addressSlots = std::move(loadedFrom);
}

void MailPropertyPage::OnVerify(BYTE verify) {
  record_.verify = verify;
  verifyYes_->setChecked(verify == 2);
  verifyNo_->setChecked(verify == 0);
  // User and password are editable only with verification on; their texts are kept either way.
  user_->setEnabled(verify == 2);
  password_->setEnabled(verify == 2);
}

void MailPropertyPage::OnAdd() {
  // Checked before the dialog opens, so a fifth address can never be entered.
  if (static_cast<std::size_t>(addresses_->topLevelItemCount()) >= kMaxAddresses) {
    context_.device.ShowMessage(kTooManyText);
    return;
  }
  CMailAccountEditDlg dialog(StringText(8329), "", this);
  // Cancel or an empty address adds nothing and leaves the change flag as it was.
  if (context_.sheet.RunModal(dialog) != QDialog::Accepted || dialog.address().isEmpty()) return;
  addresses_->addTopLevelItem(AddressRow(dialog.addressBytes()));
  record_.addressListChanged = true;
  takeAddresses();
}

void MailPropertyPage::OnDelete() {
  QTreeWidgetItem* row = addresses_->currentItem();
  // A current item that is not selected, for example after the selection was cleared, counts as no
  // choice.
  if (!row || !row->isSelected()) {
    context_.device.ShowMessage(kMailSelectToDeleteText);
    return;
  }
  // Deleting a QTreeWidgetItem also takes it out of the tree, so takeAddresses sees the shorter
  // list.
  delete row;
  record_.addressListChanged = true;
  takeAddresses();
}

void MailPropertyPage::OnEdit() {
  QTreeWidgetItem* row = addresses_->currentItem();
  if (!row || !row->isSelected()) {
    context_.device.ShowMessage(kMailSelectToEditText);
    return;
  }
  const std::string before = AddressBytes(*row);
  CMailAccountEditDlg dialog(StringText(8330), before, this);
  // Confirming the same bytes leaves the row, its slot and the change flag untouched.
  if (context_.sheet.RunModal(dialog) != QDialog::Accepted || dialog.addressBytes() == before) return;
  ShowAddress(*row, dialog.addressBytes());
  record_.addressListChanged = true;
  takeAddresses();
}

// Registers the page under its number with its record type, page class and StoreMail as its
// sender.
const PageRegistration kMailPage{PageNumber::Mail, MakePageParts<MailRecord, MailPropertyPage, &StoreMail>()};

}  // namespace tavix::sysdlg
