/*
 * Builds the General page. It shows the device's firmware version and MAC address, its turbo step
 * and log-list limit, its title and two channel names, and a button that downloads the server log.
 * load() fills the widgets from GeneralRecord and the section set, and picks from the model and
 * firmware which rows show. save() copies the widgets back, replacing a text only once it was
 * typed in. The download runs through log_ and reports back by WM_SERVERLOG_DONE, which event()
 * routes to OnServerLogDone; a generation number and downloading_ decide whether that report still
 * counts.
 */
#include "sysdlg/pages/general/general_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "net/device_model.h"
#include "platform/window_message_ids.h"
#include "sections/field_descriptor.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/controls/digit_filter.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/sheet/progress_status.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/server_log/server_log_dialogs.h"
#include "sysdlg/server_log/server_log_download.h"

using enum tavix::sections::FieldId;

namespace tavix::sysdlg {
namespace {

constexpr unsigned kCaptionsText = 1304;
constexpr int kTurboSteps = 30;
constexpr int kMaxLogList = 2048;
constexpr int kTitleChars = 8;
constexpr int kNameChars = 3;

// Captions come from one string split at '$': index 0 is the button's idle caption and index 1 its
// caption while downloading.
QString Caption(int index) { return StringText(kCaptionsText).section('$', index, index); }

// "1046" shows as 1.0.4.6; a shorter text shows what it has.
QString FirmwareText(const std::string& version) {
  QStringList digits;
  // Only the first four characters count, each its own group: "10" shows as 1.0.
  for (char c : version.substr(0, 4)) digits << QString(QChar::fromLatin1(c));
  return digits.join('.');
}

QString MacText(const char (&mac)[12]) {
  QStringList pairs;
  // Twelve characters form six pairs, so 001122334455 shows as 00:11:22:33:44:55.
  for (int i = 0; i < 12; i += 2) pairs << QString::fromLatin1(mac + i, 2);
  return pairs.join(':');
}

}  // namespace

const tavix::gui::MessageRoute<ToolBoxPropertyPage> ToolBoxPropertyPage::kMessageRoutes[] = {
    {WM_SERVERLOG_DONE, &ToolBoxPropertyPage::OnServerLogDone},
};

ToolBoxPropertyPage::ToolBoxPropertyPage(GeneralRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context), registration_(this) {
  setObjectName(QString::number(RowOf(PageNumber::General).templateId));
  auto* grid = new QGridLayout(this);
  Compact(grid, 8);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(2, 1);
  firmware_ = Named(new QLabel, 1305);
  turbo_ = Named(new QComboBox, 1195);
  for (int step = 1; step <= kTurboSteps; ++step) turbo_->addItem(QString::number(step));
  turbo_->setMaxVisibleItems(10);
  mac_ = Named(new QLabel, 1316);
  // The device's texts, shown as they stand.
  for (QLabel* shown : {firmware_, mac_}) shown->setTextFormat(Qt::PlainText);
  serverLog_ = Named(new QPushButton(Caption(0)), 1068);
  maxLogList_ = Named(new QLineEdit, 1042);
  title_ = Named(new QLineEdit, 1474);
  channel1_ = Named(new QLineEdit, 1475);
  channel2_ = Named(new QLineEdit, 1476);
  // The fields hold 8 and 3 bytes: what the user types is limited in bytes.
  LimitDeviceText(*title_, kTitleChars, "Title", context.device);
  LimitDeviceText(*channel1_, kNameChars, "CH1 Name", context.device);
  LimitDeviceText(*channel2_, kNameChars, "CH2 Name", context.device);
  struct Row {
    int labelId;
    const char* label;
    QWidget* field;
  };
  const Row rows[] = {{1436, "Firmware Version:", firmware_},
                      {0, "Mac address :", mac_},
                      {0, "Turbo step :", turbo_},
                      {1443, "MAX LOG LIST :", maxLogList_},
                      {1473, "Title :", title_},
                      {1504, "CH1 Name:", channel1_},
                      {1505, "CH2 Name:", channel2_}};
  int row = 0;
  for (const Row& r : rows) {
    auto* label = new QLabel(r.label);
    if (r.labelId) Named(label, r.labelId);
    grid->addWidget(label, row, 0);
    grid->addWidget(r.field, row, 1);
    ++row;
  }
  turbo_->setMinimumWidth(70);
  maxLogList_->setFixedWidth(70);
  title_->setFixedWidth(120);
  channel1_->setFixedWidth(50);
  channel2_->setFixedWidth(50);
  // The server-log button sits in the third column of row 3, beside MAX LOG LIST.
  grid->addWidget(serverLog_, 3, 2, Qt::AlignLeft);
  serverLog_->setMinimumWidth(100);
  grid->setRowStretch(row, 1);

  // Typed numbers above 2048 are cut to 2048.
  FilterTypedDigits(*maxLogList_, [](std::uint32_t typed) { return std::min<std::uint32_t>(typed, kMaxLogList); });
  connect(serverLog_, &QPushButton::clicked, this, &ToolBoxPropertyPage::OnServerLog);
  // Only typing sets these flags, so save() leaves a loaded text in the record until the user
  // types in its box.
  connect(title_, &QLineEdit::textEdited, this, [this] { record_.titleEdited = true; });
  connect(channel1_, &QLineEdit::textEdited, this, [this] { record_.channel1Edited = true; });
  connect(channel2_, &QLineEdit::textEdited, this, [this] { record_.channel2Edited = true; });
}

ToolBoxPropertyPage::~ToolBoxPropertyPage() {
  // A download still running is stopped along with the page, and its progress is hidden.
  if (downloading_) CancelDownload();
}

void ToolBoxPropertyPage::load() {
  KernelObject& app = context_.app;
  firmware_->setText(FirmwareText(app.str_FWVersion.get()));
  // Step 5 selects index 4. A step outside 1 to 30 selects nothing, and save() then keeps the step
  // as it was.
  if (record_.turboStep >= 1 && record_.turboStep <= kTurboSteps)
    turbo_->setCurrentIndex(record_.turboStep - 1);
  else
    turbo_->setCurrentIndex(-1);
  mac_->setText(MacText(app.ch_MacAddress));
  maxLogList_->setText(QString::number(record_.maxLogList));

  const std::string firmware = app.str_FWVersion.get();
  const bool k47r = IsK47RModel() != 0;
  // The log button, its label and its limit hide together on H6N family models, and on K47R when
  // CompareVersion returns 2 for "1007" against the firmware.
  const bool logHidden = (k47r && CompareVersion("1007", firmware) == 2) || IsH6NFamily();
  for (int id : {1068, 1443, 1042}) control(id)->setVisible(!logHidden);

  const bool titled = IsDvrModel() || k47r;
  // Channel names show on K47R unless CompareVersion returns 2 for "1010" against the firmware.
  const bool named = k47r && CompareVersion("1010", firmware) != 2;
  // Texts are read from the section only where their rows show, cut to their byte limits, and a
  // missing field reads as empty. The loaded copies are handed to DeviceTextBytes in save().
  if (titled)
    record_.loadedTitle = record_.title = CutDeviceText(context_.sections.text(SystemTitle).value_or(""), kTitleChars);
  if (named) {
    record_.loadedChannel1Name = record_.channel1Name =
        CutDeviceText(context_.sections.text(Rs485Channel1Name).value_or(""), kNameChars);
    record_.loadedChannel2Name = record_.channel2Name =
        CutDeviceText(context_.sections.text(Rs485Channel2Name).value_or(""), kNameChars);
  }
  for (int id : {1473, 1474}) control(id)->setVisible(titled);
  for (int id : {1504, 1505, 1475, 1476}) control(id)->setVisible(named);
  ShowDeviceText(*title_, record_.title);
  ShowDeviceText(*channel1_, record_.channel1Name);
  ShowDeviceText(*channel2_, record_.channel2Name);
}

unsigned ToolBoxPropertyPage::leaveCheck() {
  // Checks the three text boxes through RefuseUnfitDeviceText, naming each by its label.
  return RefuseUnfitDeviceText({{title_, "Title"}, {channel1_, "CH1 Name"}, {channel2_, "CH2 Name"}}, context_.device);
}

void ToolBoxPropertyPage::save() {
  // A step the list could not show stays as the opener had it.
  if (turbo_->currentIndex() >= 0) record_.turboStep = static_cast<BYTE>(turbo_->currentIndex() + 1);
  bool ok = false;
  // An empty or unreadable limit leaves the record's limit as it was; a readable one is held to 0
  // to 2048.
  const int limit = maxLogList_->text().toInt(&ok);
  if (ok) record_.maxLogList = std::clamp(limit, 0, kMaxLogList);
  if (record_.titleEdited) record_.title = DeviceTextBytes(title_->text(), record_.loadedTitle);
  if (record_.channel1Edited) record_.channel1Name = DeviceTextBytes(channel1_->text(), record_.loadedChannel1Name);
  if (record_.channel2Edited) record_.channel2Name = DeviceTextBytes(channel2_->text(), record_.loadedChannel2Name);
}

bool ToolBoxPropertyPage::event(QEvent* event) {
  if (tavix::gui::dispatchWindowMessage<ToolBoxPropertyPage>(*this, kMessageRoutes, event)) return true;
  return ConfigPage::event(event);
}

void ToolBoxPropertyPage::OnServerLog() {
  if (downloading_) {
    CancelDownload();
    return;
  }
  // Saving first makes the download use the limit now in the box.
  save();
  // Each start gets a new generation, passed to Start and checked again when the done message
  // arrives.
  ++generation_;
  // If Start fails, the page stays idle with its caption unchanged.
  if (!log_.Start(record_.maxLogList, registration_.handle(), generation_)) return;
  downloading_ = true;
  serverLog_->setText(Caption(1));
}

void ToolBoxPropertyPage::CancelDownload() {
  log_.Stop();
  BackToIdle();
  WriteProgress(PROGRESS_HIDE);
}

void ToolBoxPropertyPage::BackToIdle() {
  downloading_ = false;
  serverLog_->setText(Caption(0));
}

void ToolBoxPropertyPage::OnServerLogDone(std::uintptr_t result, std::intptr_t generation) {
  // A message of a cancelled or earlier download opens nothing.
  if (!downloading_ || generation != generation_) return;
  log_.Join();
  if (result == kServerLogDownloaded) RunLogDialog();
  // The page returns to idle whether or not the download succeeded.
  BackToIdle();
}

void ToolBoxPropertyPage::RunLogDialog() {
  const std::vector<tavix::net::ServerLogRecord> records = ReadLogBuffer(log_.records());
  // DVR models get their own log dialog; the other dialog also receives the device.
  if (IsDvrModel()) {
    CDvrServerLogDlg dialog(records, this);
    context_.sheet.RunModal(dialog);
  } else {
    CServerLogDlg dialog(records, context_.device, this);
    context_.sheet.RunModal(dialog);
  }
}

// Registers the page under General, with GeneralRecord, this page and StoreGeneral as its sender.
const PageRegistration kGeneralPage{PageNumber::General,
                                    MakePageParts<GeneralRecord, ToolBoxPropertyPage, &StoreGeneral>()};

}  // namespace tavix::sysdlg
