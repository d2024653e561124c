/*
 * Builds the FTP page's form and moves its values between the snapshot, the record and the edits.
 * load copies the snapshot into the record and shows it. save reads the edits back, turning each
 * text into device bytes against the record's previous bytes and keeping the old port when the
 * typed one is out of range. leaveCheck refuses an empty port or a text that does not fit.
 * OnChangePort normalises what is typed into the port field as it is typed.
 */
#include "sysdlg/pages/network/ftp_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <tuple>

#include "gui/keys_without_input_method.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/sheet/page_rows.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kPortWrongText = 4054;
constexpr unsigned kTypePortText = 4090;
constexpr std::uint16_t kDefaultPort = 21;

// The edit gets its template id as object name. Its label goes in column 0 and the edit in column
// 1.
QLineEdit* AddField(QGridLayout& grid, int row, const char* label, int id) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::number(id));
  grid.addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
  grid.addWidget(edit, row, 1);
  return edit;
}

// The template's site list and its buttons: created hidden and disabled, never wired.
void AddHiddenSiteList(QWidget& page) {
  auto* list = new QTreeWidget(&page);
  list->setObjectName("1275");
  list->setHeaderLabels({"Username", "Ftp site", "Port number"});
  list->setColumnWidth(0, 60);
  list->setColumnWidth(1, 180);
  list->setColumnWidth(2, 40);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->hide();
  list->setEnabled(false);
  const std::pair<int, const char*> buttons[] = {{1276, "ADD"}, {1277, "DELETE"}, {1278, "EDIT"}, {1284, "OK"}};
  for (const auto& [id, text] : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(text), &page);
    button->setObjectName(QString::number(id));
    button->hide();
    button->setEnabled(false);
  }
}

}  // namespace

FTPPropertyPage::FTPPropertyPage(FtpRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Ftp).templateId));
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(1, 1);
  grid->setHorizontalSpacing(12);
  user_ = AddField(*grid, 0, "UserName : ", 1040);
  password_ = AddField(*grid, 1, "Password : ", 1043);
  password_->setEchoMode(QLineEdit::Password);
  port_ = AddField(*grid, 2, "Port : ", 1042);
  port_->setMaxLength(10);
  gui::TakeKeysWithoutInputMethod(*port_);
  server_ = AddField(*grid, 3, "Server  : ", 1283);
  directory_ = AddField(*grid, 4, "Directory :", 1285);
  // Byte limits for each field are 15 for user and password and 31 for server and directory. The
  // name is the field named when a text is refused.
  for (const auto& [edit, maxBytes, name] :
       {std::tuple{user_, 15, "UserName"}, std::tuple{password_, 15, "Password"}, std::tuple{server_, 31, "Server"},
        std::tuple{directory_, 31, "Directory"}})
    LimitDeviceText(*edit, maxBytes, name, context.device);
  grid->setRowStretch(5, 1);
  AddHiddenSiteList(*this);
  connect(port_, &QLineEdit::textEdited, this, &FTPPropertyPage::OnChangePort);
}

void FTPPropertyPage::load() {
  const ConfigSnapshot& snapshot = context_.snapshot;
  record_.server = snapshot.ftpServer;
  record_.user = snapshot.ftpUser;
  record_.password = snapshot.ftpPassword;
  record_.directory = snapshot.ftpDirectory;
  record_.port = snapshot.ftpPort;
  ShowDeviceText(*server_, record_.server);
  ShowDeviceText(*user_, record_.user);
  ShowDeviceText(*password_, record_.password);
  ShowDeviceText(*directory_, record_.directory);
  port_->setText(QString::number(record_.port));
}

void FTPPropertyPage::save() {
  // The previous bytes are passed in, so a text the user left as shown keeps its loaded bytes and
  // is not re-encoded.
  record_.server = DeviceTextBytes(server_->text(), record_.server);
  record_.user = DeviceTextBytes(user_->text(), record_.user);
  record_.password = DeviceTextBytes(password_->text(), record_.password);
  record_.directory = DeviceTextBytes(directory_->text(), record_.directory);
  bool ok = false;
  const unsigned port = port_->text().toUInt(&ok);
  // A port that does not parse or is out of range, such as 0 or 70000, leaves the record's
  // previous port.
  if (ok && port >= 1 && port <= 65535) record_.port = static_cast<std::uint16_t>(port);
}

unsigned FTPPropertyPage::leaveCheck() {
  // An empty port is caught here because save would otherwise just keep the old port without a
  // word.
  if (port_->text().isEmpty()) return kTypePortText;
  return RefuseUnfitDeviceText(
      {{user_, "UserName"}, {password_, "Password"}, {server_, "Server"}, {directory_, "Directory"}}, context_.device);
}

void FTPPropertyPage::OnChangePort(const QString& typed) {
  // Clearing the field while typing is allowed; leaveCheck refuses it on leaving.
  if (typed.isEmpty()) return;
  QString digits;
  for (QChar c : typed)
    if (c >= '0' && c <= '9') digits += c;
  // More than five digits is above 65535 whatever they are.
  bool ok = false;
  // More than five digits skips toUInt: "123456" gives value 0 and ok false, and so falls to the
  // message.
  const unsigned value = digits.size() <= 5 ? digits.toUInt(&ok) : 0;
  unsigned port = value;
  // Non-digits are dropped, so "8a0" becomes 80. No digits, zero or a value above 65535 shows the
  // message and puts back 21.
  if (digits.isEmpty() || !ok || value == 0 || value > 65535) {
    context_.device.ShowMessage(kPortWrongText);
    port = kDefaultPort;
  }
  port_->setText(QString::number(port));
}

const PageRegistration kFtpPage{PageNumber::Ftp, MakePageParts<FtpRecord, FTPPropertyPage, &StoreFtp>()};

}  // namespace tavix::sysdlg
