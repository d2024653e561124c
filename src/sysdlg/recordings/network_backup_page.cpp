/*
 * Builds the Network Backup page and turns its fields into a running backup. load fills the
 * pickers with the current time and the path box, then asks the device for its disk list. activate
 * takes over a recording picked in the record list, and save parses the size and channel boxes
 * into sizeMB_ and channel_. OnStart checks those values, creates the backup file, optionally
 * prepares CD writing and the companion player, then runs CNetworkBackupDlg modally. A PLAY result
 * is posted back to the page as WM_BACKUP_PLAY so the player request is sent after the dialog has
 * gone.
 */
#include "sysdlg/recordings/network_backup_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/backup_file_failure.h"
#include "app/backup_file_name.h"
#include "app/kernel_request_bus.h"
#include "app/player_link.h"
#include "app/recorder_requests.h"
#include "burn/cd_writer.h"
#include "gui/dlg_get_path.h"
#include "gui/keys_without_input_method.h"
#include "net/recorder_page_rules.h"
#include "platform/window_message_ids.h"
#include "res/string_table.h"
#include "sysdlg/recordings/network_backup_dialog.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/recordings/pending_backup_request.h"
#include "sysdlg/recordings/recorder_requests.h"
#include "sysdlg/disc/write_cd_setup.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kSetPathText = 4103;
constexpr unsigned kBurnToolFailedText = 4119;
// Upper limit passed to DigitsValue when the size box is parsed.
constexpr unsigned kMaxBackupMB = 500;
// Pause before the play request after PLAY.
constexpr std::uint32_t kPlayDelayMs = 1000;

QString SetPathText() { return QString::fromLatin1(tavix::res::LoadStringText(kSetPathText).data()); }

}  // namespace

// The page's one routed message: the PLAY request it posts to itself from OnStart.
const tavix::gui::MessageRoute<DownloadFilePage> DownloadFilePage::kMessageRoutes[] = {
    {WM_BACKUP_PLAY, &DownloadFilePage::OnBackupPlay},
};

DownloadFilePage::DownloadFilePage(NetworkBackupRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context), registration_(this) {
  setObjectName(QString::number(RowOf(PageNumber::NetworkBackup).templateId));
  // A non-positive display scale counts as 1, as in the backup dialog.
  const float s = context.app.fl_DisplayScale > 0 ? context.app.fl_DisplayScale : 1.0f;
  // Tight margins: the two groups and the Start button share the page's height.
  auto* layout = new QVBoxLayout(this);
  Compact(layout);

  auto* start = new QGroupBox("Start Backup Time");
  auto* startRow = new QHBoxLayout(start);
  Compact(startRow);
  date_ = new QDateEdit;
  date_->setObjectName("239");
  date_->setDisplayFormat("yyyy / MM / dd");
  date_->setCalendarPopup(true);
  time_ = new QTimeEdit;
  time_->setObjectName("238");
  time_->setDisplayFormat("HH : mm : ss");
  // Both pickers take keys without the input method and get the same scaled minimum width.
  for (QWidget* picker : {static_cast<QWidget*>(date_), static_cast<QWidget*>(time_)}) {
    gui::TakeKeysWithoutInputMethod(*picker);
    picker->setMinimumWidth(static_cast<int>(120 * s));
    startRow->addWidget(picker);
  }
  startRow->setSpacing(static_cast<int>(20 * s));
  startRow->addStretch(1);
  layout->addWidget(start);

  auto* info = new QGroupBox("Backup Information");
  auto* grid = new QGridLayout(info);
  Compact(grid);
  grid->setColumnStretch(1, 1);
  size_ = new QLineEdit;
  size_->setObjectName("1040");
  gui::TakeKeysWithoutInputMethod(*size_);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(size_);
  sizeRow->addWidget(new QLabel("MB"));
  grid->addWidget(new QLabel("Backup Size : "), 0, 0);
  grid->addLayout(sizeRow, 0, 1);
  channelEdit_ = new QLineEdit;
  channelEdit_->setObjectName("1041");
  gui::TakeKeysWithoutInputMethod(*channelEdit_);
  grid->addWidget(new QLabel("Channel : "), 1, 0);
  grid->addWidget(channelEdit_, 1, 1);
  hdd_ = new QComboBox;
  hdd_->setObjectName("1195");
  grid->addWidget(new QLabel("HDD Num : "), 2, 0);
  grid->addWidget(hdd_, 2, 1);
  auto* pathButton = new QPushButton("File Path :");
  pathButton->setObjectName("1446");
  path_ = new QLineEdit;
  path_->setObjectName("1042");
  // Read-only; the folder changes only through the File Path button.
  path_->setReadOnly(true);
  grid->addWidget(pathButton, 3, 0);
  grid->addWidget(path_, 3, 1);
  dynamic_ = new QCheckBox("Dynamic Download");
  dynamic_->setObjectName("1475");
  copyToCd_ = new QCheckBox("Copy to CD");
  copyToCd_->setObjectName("1505");
  auto* checks = new QHBoxLayout;
  checks->addWidget(dynamic_);
  checks->addWidget(copyToCd_);
  checks->addStretch(1);
  grid->addLayout(checks, 4, 0, 1, 2);
  layout->addWidget(info);

  auto* startButton = new QPushButton("Start");
  startButton->setObjectName("1068");
  layout->addWidget(startButton, 0, Qt::AlignRight);
  layout->addStretch(1);

  connect(startButton, &QPushButton::clicked, this, &DownloadFilePage::OnStart);
  connect(size_, &QLineEdit::textEdited, this, &DownloadFilePage::OnChangeBackupSize);
  connect(channelEdit_, &QLineEdit::textEdited, this, &DownloadFilePage::OnChangeChannel);
  connect(pathButton, &QPushButton::clicked, this, &DownloadFilePage::OnFilePath);
  // Flips the record's value instead of reading the box, and writes 0 or 1 into the settings at
  // once. A stored value other than 0 or 1 counts as on and becomes 0 on the first click; the box
  // is then set to match.
  connect(dynamic_, &QCheckBox::clicked, this, [this] {
    record_.dynamicDownload = record_.dynamicDownload ? 0 : 1;
    context_.app.CSettingINI.m_dwDynamicDownloadOption = record_.dynamicDownload;
    dynamic_->setChecked(record_.dynamicDownload != 0);
  });
  // Likewise flips the record and writes 1 or 0 into the settings straight away, without waiting
  // for APPLY.
  connect(copyToCd_, &QCheckBox::clicked, this, [this] {
    record_.copyToCd = !record_.copyToCd;
    context_.app.CSettingINI.m_dwWriteCDOption = record_.copyToCd ? 1 : 0;
    copyToCd_->setChecked(record_.copyToCd);
  });
}

void DownloadFilePage::load() {
  const QDateTime now = QDateTime::currentDateTime();
  date_->setDate(now.date());
  // Keeps hours, minutes and seconds and drops the milliseconds of the current time.
  time_->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
  // With no folder the path box shows the set-path hint instead of a file name.
  if (record_.folder.empty()) {
    path_->setText(SetPathText());
  } else {
    MakeBackupFileName();
  }
  size_->setText(QString::number(sizeMB_));
  channelEdit_->setText(QString::number(channel_));
  dynamic_->setChecked(record_.dynamicDownload != 0);
  copyToCd_->setChecked(record_.copyToCd);
  // Without a device reply the combo box is left as it is; an empty disk list disables it.
  disks_ = RequestHddList(context_.device);
  if (!disks_) return;
  for (const auto& disk : tavix::net::HddList(*disks_)) hdd_->addItem(QString::fromStdString(disk.name));
  if (hdd_->count() == 0) hdd_->setEnabled(false);
}

void DownloadFilePage::save() {
  // Text that DigitsValue does not accept under the 500 MB limit leaves sizeMB_ at 0.
  if (auto size = tavix::net::DigitsValue(size_->text().toStdString(), kMaxBackupMB)) sizeMB_ = static_cast<int>(*size);
  else sizeMB_ = 0;
  // The channel is parsed the same way with a limit of 99; rejected text leaves 0.
  if (auto channel = tavix::net::DigitsValue(channelEdit_->text().toStdString(), 99)) channel_ = static_cast<int>(*channel);
  else channel_ = 0;
}

void DownloadFilePage::activate() {
  PendingBackupRequest& pending = g_PendingBackupRequest;
  // Does nothing unless the record list left a recording pending.
  if (!pending.bValid) return;
  // Channel 0 stands for every channel, so it keeps the page's current channel.
  if (pending.byChannel != 0) channel_ = pending.byChannel;
  // A disk index past the end of the list leaves no disk chosen.
  hdd_->setCurrentIndex(pending.byHddIndex < hdd_->count() ? pending.byHddIndex : -1);
  // A date the pickers cannot show leaves them as they are.
  const QDate date(2000 + pending.byYear, pending.byMonth, pending.byDay);
  const QTime time(pending.byHour, pending.byMinute, pending.bySecond);
  if (date.isValid() && time.isValid()) {
    date_->setDate(date);
    time_->setTime(time);
  }
  // The request is used once; clearing it stops a later showing from applying it again.
  pending = {};
  channelEdit_->setText(QString::number(channel_));
  // The picked channel may differ from the old one, so the file name is rebuilt.
  if (!record_.folder.empty()) MakeBackupFileName();
}

void DownloadFilePage::MakeBackupFileName() {
  // filePath_ is what OnStart uses, so it is rebuilt whenever the folder or the channel changes.
  filePath_ = tavix::app::MakeBackupFileName(record_.folder, channel_);
  path_->setText(QString::fromStdString(filePath_));
}

// Rewrites the box with the parsed number, so an accepted "007" is shown as 7. Text DigitsValue
// refuses leaves both the box and sizeMB_ unchanged here.
void DownloadFilePage::OnChangeBackupSize(const QString& typed) {
  auto size = tavix::net::DigitsValue(typed.toStdString(), kMaxBackupMB);
  if (!size) return;
  sizeMB_ = static_cast<int>(*size);
  size_->setText(QString::number(sizeMB_));
}

// Parses both boxes through save, then names the file for the new channel.
void DownloadFilePage::OnChangeChannel() {
  save();
  if (!record_.folder.empty()) MakeBackupFileName();
}

// Runs the folder picker modally through the sheet. A trailing slash is dropped except from the
// root "/", as the record does when it reads the folder, so "/mnt/usb/" is kept as "/mnt/usb".
void DownloadFilePage::OnFilePath() {
  CDlgGetPath picker(window());
  picker.SetPath(QString::fromStdString(record_.folder));
  if (context_.sheet.RunModal(picker) == QDialog::Accepted) {
    std::string folder = picker.GetPath().toStdString();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    record_.folder = folder;
    record_.folderChanged = true;
    MakeBackupFileName();
  }
}

// Returns true when dynamic download is off. With it on, a running player gets the new path;
// otherwise the player is launched. Only a failed lock returns false, and any other launch failure
// is shown while Start goes on.
bool DownloadFilePage::PreparePlayer(const std::string& file) {
  auto& link = context_.app.st_PlayerLink;
  tavix::app::CheckPlayerLink(link, record_.dynamicDownload != 0);
  if (!record_.dynamicDownload) return true;
  if (link.bPlayerLaunched && link.dwPlayerProcessId && link.hPlayerWnd) {
    context_.device.RunLocal([&] { tavix::app::SendPlayerPath(link, file); });
    return true;
  }
  const std::filesystem::path program =
      context_.app.CSettingINI.m_strProgramPath + std::string(tavix::app::kPlayerProgramName);
  int outcome = 0;
  context_.device.RunLocal([&] { outcome = tavix::app::LaunchPlayer(link, program, file); });
  if (outcome == tavix::app::kPlayerLockFailed) {
    context_.device.ShowText("Create mutex error");
    return false;
  }
  if (outcome != 0) context_.device.ShowMessage(static_cast<unsigned>(outcome));
  return true;
}

void DownloadFilePage::OnStart() {
  // Parses both boxes again so the check sees what is typed now.
  save();
  const std::size_t disks = disks_ ? tavix::net::HddList(*disks_).size() : 0;
  // The path box is read-only and only shows the folder's file name: the kept folder decides.
  const bool folderSet = !record_.folder.empty() && !filePath_.empty();
  // A non-zero result is shown as a message, and nothing is created.
  if (unsigned refused = tavix::net::CheckBackupStart(sizeMB_, folderSet, hdd_->currentIndex(), disks, channel_)) {
    context_.device.ShowMessage(refused);
    return;
  }
  int error = 0;
  // Creates a new file for the folder and channel. Its actual path replaces filePath_, and on
  // failure error feeds both the trace and the message shown.
  auto created = tavix::app::CreateBackupFile(filePath_, record_.folder, channel_, &error);
  if (!created) {
    tavix::app::TraceBackupFileFailure("created", filePath_, error);
    context_.device.ShowMessage(tavix::app::BackupFileFailureText(error));
    return;
  }
  filePath_ = created->path();
  bool copyToCd = record_.copyToCd;
  // A missing writer or a declined disc setup turns the CD copy off for this backup only;
  // record_.copyToCd keeps its value.
  if (copyToCd) {
    CCDWriter* writer = tavix::burn::ProgramCdWriter();
    if (writer == nullptr) {
      context_.device.ShowMessage(kBurnToolFailedText);
      copyToCd = false;
    } else {
      // The size is passed in bytes: 5 MB gives 5 × 1048576 = 5242880.
      copyToCd = SetUpDiscWriting(*writer, context_.app.CSettingINI, filePath_,
                                  static_cast<std::uint64_t>(sizeMB_) * 1048576ull, context_.device, context_.sheet);
      // A sheet that ended meanwhile starts nothing: its end is not the operator's "no CD".
      if (!context_.sheet.Lives()) return;
    }
  }
  // The folder is written to the settings at each Start, not only at APPLY.
  context_.app.CSettingINI.m_strNetworkFileDirectory.set(record_.folder);
  const QDate date = date_->date();
  const QTime time = time_->time();
  // HddOfIndex maps the combo position to the device's disk number, with 0 when it finds none.
  const auto hddNumber = tavix::net::HddOfIndex(*disks_, hdd_->currentIndex()).value_or(0);
  // Start ends when the player lock fails or when the sheet ended while the player was being
  // prepared.
  if (!PreparePlayer(filePath_) || !context_.sheet.Lives()) return;
  record_.downloadedFile = filePath_;
  // Channels are 1-based on the page and 0-based in the query: channel 1 is sent as 0.
  const tavix::net::NetworkBackupQuery query{date.year(),   date.month(), date.day(), time.hour(), time.minute(),
                                             time.second(), hddNumber,    channel_ - 1, sizeMB_};
  CNetworkBackupDlg dialog(window(), tavix::app::MakeDownloadJob(query, created, copyToCd),
                           context_.app.st_PlayerLink, context_.device);
  // PLAY is posted rather than handled here, so it runs after the modal loop has returned.
  if (context_.sheet.RunModal(dialog) == CNetworkBackupDlg::kPlayResult) {
    tavix::platform::postMessage(registration_.handle(), WM_BACKUP_PLAY, 0, 0);
  }
  // Rebuilds the shown file name for the next backup.
  MakeBackupFileName();
}

bool DownloadFilePage::event(QEvent* event) {
  if (tavix::gui::dispatchWindowMessage<DownloadFilePage>(*this, kMessageRoutes, event)) return true;
  return ConfigPage::event(event);
}

// Waits kPlayDelayMs, then asks the player to open the file of the latest Start.
void DownloadFilePage::OnBackupPlay(std::uintptr_t, std::intptr_t) {
  context_.device.Pause(kPlayDelayMs);
  tavix::app::PostPlayerRequest(record_.downloadedFile);
}

// Registers the page under its page number together with its record type.
const PageRegistration kNetworkBackupPage{PageNumber::NetworkBackup,
                                          MakePageParts<NetworkBackupRecord, DownloadFilePage>()};

}  // namespace tavix::sysdlg
