/*
 * The firmware upgrade dialog for the current device. OnInitDialog sorts the device by product id
 * into the Image family (one image file) or the Recorder family (a folder of component files), and
 * fills in the version and path. Find picks a file or folder. Upgrade loads the image or
 * components and starts one worker thread running RunFirmwareUpload. The worker reports back
 * through Report: the disable request is a posted window message, while progress and the end go
 * through calls_ to the dialog's thread. Cancel stops the worker, sends the device a cancel
 * request and closes.
 */
#include "login/upgrade_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

#include "app/device_identity.h"
#include "app/firmware_device.h"
#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/tessel_send_command.h"
#include "gui/dlg_get_path.h"
#include "gui/gui_call_queue.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "gui/window_message_bridge.h"
#include "gui/windows_wait.h"
#include "net/firmware_image.h"
#include "platform/thread.h"
#include "platform/window_message_ids.h"
#include "platform/worker_start.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

using tavix::app::CurrentFirmwareDevice;
using tavix::net::FirmwareCancelTarget;
using tavix::net::FirmwareComponents;
using tavix::net::FirmwareComponentTableOf;
using tavix::net::FirmwareUploadJob;
using tavix::net::FirmwareUploadReport;
using tavix::net::FirmwareVersionReplyText;
using tavix::net::FirmwareVersionTarget;
using tavix::net::kCmdCancelUpgrade;
using tavix::net::kCmdGetVersion;
using tavix::net::kCmdUpgradeFW;
using tavix::net::kFirmwareOpenFailed;
using tavix::platform::StartWorkerThread;

namespace {

// String id shown when no component file is found to upload.
constexpr unsigned kNoComponentFile = 4111;
// Used as both timeouts of every request sent here, for the version and the cancels alike.
constexpr WORD kRequestTimeoutSeconds = 15;
// The version request may fill at most one byte less than this, so the zeroed buffer always keeps
// a terminating zero.
constexpr std::size_t kVersionReplySize = 1024;
// How long a stopping upload is given; it wakes on the stop request in any wait.
constexpr std::uint32_t kUploadEndMs = 100;

// Sends a request whose answer is not looked at (the cancel requests).
void sendIgnoringAnswer(const std::string& target, BYTE command) {
  CgiStatusRecord status;
  // The result and status are dropped, so the dialog goes on the same way whether or not the
  // device answers within the timeouts.
  TesselSendCommand(command, target.c_str(), static_cast<int>(target.size()), nullptr, 0, &status, sizeof status,
                    nullptr, 0, nullptr, kRequestTimeoutSeconds, kRequestTimeoutSeconds, 0);
}

// trace.log keeps what the box cannot: the file's path and the system's reason.
void traceFirmwareFailure(unsigned messageId, const std::string& path, const std::string& reason) {
  WriteTraceLog(std::string(tavix::res::LoadStringText(messageId)) + ": " + path + ": " + reason);
}

// Keeps a lone slash: "/" stays "/", and "C:/fw//" becomes "C:/fw".
QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

}  // namespace

// Carries the upload's reports to the dialog's thread; the dialog outlives every
// worker it starts, and calls queued after it has gone are dropped.
class CUpgradeFWDlg::Report : public FirmwareUploadReport {
 public:
  // A new Report is made for each upload and shared with the worker's closure; the window handle
  // and call queue belong to the dialog.
  Report(CUpgradeFWDlg* dialog, tavix::platform::WindowHandle window, const tavix::gui::GuiCallQueue* calls)
      : dialog_(dialog), window_(window), calls_(calls) {}

  // Only this report is sent as a window message; event() routes it to OnUpgradeDisable on the
  // dialog's thread.
  void OnUpgradeDisable() override { tavix::platform::postMessage(window_, WM_UPGRADE_DISABLE, 0, 0); }
  // The worker thread does not touch the bar itself: the update runs later, through calls_, on the
  // dialog's thread.
  void SetProgress(int percent) override {
    CUpgradeFWDlg* dialog = dialog_;
    calls_->post([dialog, percent] { dialog->m_ctrlProgress->setValue(percent); });
  }
  // The queued call runs uploadFinished, which shows the message, hides the bar, re-enables
  // Upgrade and, when endDialog is set, ends the dialog.
  void Finished(unsigned messageId, bool endDialog) override {
    CUpgradeFWDlg* dialog = dialog_;
    calls_->post([dialog, messageId, endDialog] { dialog->uploadFinished(messageId, endDialog); });
  }

 private:
  CUpgradeFWDlg* dialog_;
  tavix::platform::WindowHandle window_;
  const tavix::gui::GuiCallQueue* calls_;
};

// The window flags show a title bar without the frame's own buttons. OnInitDialog is called last
// because it fills widgets made in the initializer list.
CUpgradeFWDlg::CUpgradeFWDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_version(new QLabel(this)),
      m_combo(new QComboBox(this)),
      m_path(new QLineEdit(this)),
      m_ctrlProgress(new QProgressBar(this)),
      m_find(new QPushButton("Find...", this)),
      m_upgrade(new QPushButton("Upgrade", this)),
      m_cancel(new QPushButton("Cancel", this)),
      m_success(new QPushButton("Success", this)),
      registration_(std::make_unique<tavix::gui::WindowRegistration>(this)),
      calls_(std::make_unique<tavix::gui::GuiCallQueue>()) {
  setObjectName("316");
  setWindowTitle("Upgrade Firware");
  m_version->setObjectName(QString::number(IDC_VERSION));
  m_version->setTextFormat(Qt::PlainText);  // the device's own version texts
  m_combo->setObjectName(QString::number(IDC_COMPONENT));
  m_path->setObjectName(QString::number(IDC_PATH));
  m_path->setReadOnly(true);
  m_find->setObjectName(QString::number(IDC_FIND));
  m_ctrlProgress->setObjectName(QString::number(IDC_PROGRESS));
  m_ctrlProgress->setTextVisible(false);
  // The rows keep their places while the bar is hidden.
  QSizePolicy keepPlace = m_ctrlProgress->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  m_ctrlProgress->setSizePolicy(keepPlace);
  m_upgrade->setObjectName(QString::number(IDC_UPGRADE));
  m_cancel->setObjectName(QString::number(IDC_CANCEL));
  m_success->setObjectName(QString::number(IDC_SUCCESS));
  // None is the default button, so Enter in the path box runs the dialog's OK.
  for (QPushButton* b : {m_find, m_upgrade, m_cancel, m_success}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Version:", this), 0, 0);
  grid->addWidget(m_version, 0, 1);
  grid->addWidget(m_combo, 0, 2);
  grid->addWidget(new QLabel("File path:", this), 1, 0);
  grid->addWidget(m_path, 1, 1);
  grid->addWidget(m_find, 1, 2);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_upgrade);
  buttons->addStretch();
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_success);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_ctrlProgress);
  layout->addLayout(buttons);
  setFixedSize(380, 150);

  connect(m_find, &QPushButton::clicked, this, &CUpgradeFWDlg::OnFwdlgFind);
  connect(m_upgrade, &QPushButton::clicked, this, &CUpgradeFWDlg::OnFwdlgUpgrade);
  // Cancel, like Escape, goes through reject, which runs OnCancel rather than closing directly.
  connect(m_cancel, &QPushButton::clicked, this, &CUpgradeFWDlg::reject);
  // Success ends with result 0, as OnCancel and OnUpgradeEnd do; only accept() ends as Accepted.
  connect(m_success, &QPushButton::clicked, this, [this] { done(0); });
  OnInitDialog();
}

// The worker is stopped first. Then calls_ is closed, so queued calls that hold this pointer are
// dropped. Only then is the window registration released.
CUpgradeFWDlg::~CUpgradeFWDlg() {
  stopUpload();
  calls_->close();
  registration_->release();
}

// A product id in neither family leaves the version, path and component table unset here; Find and
// Upgrade then act for neither family.
void CUpgradeFWDlg::OnInitDialog() {
  m_combo->hide();
  m_success->hide();
  m_nComponent = 0;
  m_ctrlProgress->setRange(0, 100);
  showProgress(false);

  productId_ = g_lpApp->str_ProductID.get();
  firmware_ = g_lpApp->str_FWVersion.get();
  const auto& settings = g_lpApp->CSettingINI;
  if (IsK47RModel(productId_) || IsH6NFamily(productId_) || IsP20TModel(productId_)) {
    family_ = Family::Image;
    m_strFilePath = QString::fromStdString(settings.m_strUpgradeFWPath.get()) + "KERNEL.BIN";
    std::array<char, 4> digits{' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < digits.size() && i < firmware_.size(); ++i) digits[i] = firmware_[i];
    m_strVersion = QString("%1.%2.%3.%4").arg(digits[0]).arg(digits[1]).arg(digits[2]).arg(digits[3]);
  } else if (IsDvrModel(productId_)) {
    family_ = Family::Recorder;
    // The table follows the model, also when the device does not tell its version.
    m_pComponentTable = FirmwareComponentTableOf(productId_);
    const std::string target = FirmwareVersionTarget(g_szSessionID.get());
    std::array<char, kVersionReplySize> reply{};
    DWORD length = 0;
    int ok = 0;
    tavix::gui::RunWhileWindowsWait("firmware version", [&] {
      CgiStatusRecord status;
      ok = TesselSendCommand(kCmdGetVersion, target.c_str(), static_cast<int>(target.size()), nullptr, 0, &status,
                             sizeof status, reply.data(), static_cast<DWORD>(reply.size() - 1), &length,
                             kRequestTimeoutSeconds, kRequestTimeoutSeconds, 0);
    }, tavix::gui::CloseCut::Stop);
    // Only a successful version request sets the shown version and takes the recorder path from
    // the settings.
    if (ok == 1) {
      // The reply is read within the buffer less its last byte, using the length the request
      // reported.
      const std::string version = FirmwareVersionReplyText(std::string_view(reply.data(), reply.size() - 1), length);
      m_strVersion = QString::fromLatin1(version.data(), static_cast<qsizetype>(version.size()));
      m_strFilePath = QString::fromStdString(settings.m_strUpgradeDvrFWPath.get());
    }
  }
  m_version->setText(m_strVersion);
  m_path->setText(m_strFilePath);
}

// True unless CompareVersion returns 2 for the given text against the device's firmware text. The
// result picks streaming or plain upload for both families, and OnCancel repeats the same test.
bool CUpgradeFWDlg::notOlderThan(const char* version) const { return CompareVersion(version, firmware_) != 2; }

// The value is reset whenever the bar is shown or hidden, so each upload starts from an empty bar.
void CUpgradeFWDlg::showProgress(bool shown) {
  m_ctrlProgress->setValue(0);
  m_ctrlProgress->setVisible(shown);
}

void CUpgradeFWDlg::saveSettings() { g_lpApp->CSettingINI.WriteSettingNotingFailure(g_lpApp->b_TurboRepeatStep); }

void CUpgradeFWDlg::OnFwdlgFind() {
  auto& settings = g_lpApp->CSettingINI;
  if (family_ == Family::Image) {
    QFileDialog chooser(this, QString(), QString(), "Kernel Firmware files (*.BIN)");
    chooser.setObjectName("firmware file");
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setDefaultSuffix("BIN");
    const QString folder = QString::fromStdString(settings.m_strUpgradeFWPath.get());
    // A saved folder whose text contains UnKnown is not offered as the start folder.
    if (!folder.contains("UnKnown")) chooser.setDirectory(folder);
    // Cancelling the chooser, or choosing no file, changes neither the path nor the saved folder.
    if (tavix::gui::runModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    const QString file = chooser.selectedFiles().front();
    if (file.isEmpty()) return;
    m_strFilePath = file;
    const auto slash = file.lastIndexOf('/');
    // The saved folder is the path up to and including the last slash. For example,
    // "C:/fw/KERNEL.BIN" saves "C:/fw/", which OnInitDialog appends "KERNEL.BIN" to directly.
    settings.m_strUpgradeFWPath.set((slash < 0 ? file : file.left(slash + 1)).toStdString());
  } else if (family_ == Family::Recorder) {
    CDlgGetPath picker(this);
    picker.SetPath(m_strFilePath);
    if (tavix::gui::runModal(picker) != QDialog::Accepted) return;
    // Trailing slashes are dropped before saving, so "D:/dvr/" is kept as "D:/dvr".
    m_strFilePath = withoutTrailingSlash(picker.GetPath());
    settings.m_strUpgradeDvrFWPath.set(m_strFilePath.toStdString());
  }
  m_path->setText(m_strFilePath);
}

void CUpgradeFWDlg::OnFwdlgUpgrade() {
  // family_ holds one value, so at most one loader runs; for neither family, Upgrade does nothing.
  if (family_ == Family::Image) LoadFirmwareImage();
  if (family_ == Family::Recorder) LoadFirmwareComponents();
}

void CUpgradeFWDlg::LoadFirmwareImage() {
  unsigned message = 0;
  std::string reason;
  const std::string path = m_strFilePath.toStdString();
  // The global loader, not this method. On failure it supplies the message id for the box and the
  // reason for trace.log.
  auto image = ::LoadFirmwareImage(path, message, &reason);
  if (!image) {
    traceFirmwareFailure(message, path, reason);
    tavix::gui::showMessageBoxId(this, message);
    return;
  }
  showProgress(true);
  // Only one thread handle is kept, so a running upload is stopped before the next one starts.
  stopUpload();
  // A product that IsK47RModel accepts, with firmware from "1013" on, gets the streaming thread;
  // every other Image device gets the plain upload.
  startUpload(IsK47RModel(productId_) && notOlderThan("1013") ? StreamFirmwareImageThread(std::move(*image))
                                                               : UploadFirmwareImageThread(std::move(*image)));
  // Settings, including the folder Find saved, are written only once an upload has started; a load
  // failure returns before this.
  saveSettings();
}

void CUpgradeFWDlg::LoadFirmwareComponents() {
  FirmwareComponents components;
  // No folder chosen yet is not the working folder.
  if (m_pComponentTable && !m_strFilePath.isEmpty()) {
    components = ::LoadFirmwareComponents(m_strFilePath.toStdString(), *m_pComponentTable);
  }
  // The box shows the open-failure text and the component's name; the path and the system's reason
  // go only to trace.log.
  if (const auto& unreadable = components.unreadable) {
    traceFirmwareFailure(kFirmwareOpenFailed, unreadable->path.string(), unreadable->reason);
    const std::string_view failed = tavix::res::LoadStringText(kFirmwareOpenFailed);
    tavix::gui::showMessageBox(this, QString::fromLatin1(failed.data(), static_cast<qsizetype>(failed.size())) +
                                         "\n" + QString::fromStdString(unreadable->name));
    return;
  }
  // Reached also when there is no component table or no path, because components then stays empty.
  if (components.items.empty()) {
    tavix::gui::showMessageBoxId(this, kNoComponentFile);
    return;
  }
  stopUpload();
  showProgress(true);
  saveSettings();
  // Firmware from "1070" on gets the streaming upload of the component files; older firmware gets
  // the plain one.
  startUpload(notOlderThan("1070") ? StreamFirmwareFilesThread(std::move(components))
                                   : UploadFirmwareFilesThread(std::move(components)));
}

void CUpgradeFWDlg::startUpload(FirmwareUploadJob job) {
  // Each upload gets a fresh Report bound to this dialog's window handle and call queue. The
  // worker's closure holds a share of it for as long as the closure lives.
  auto report = std::make_shared<Report>(this, registration_->handle(), calls_.get());
  m_hUploadThread = StartWorkerThread(
      "firmware upload", [job = std::move(job), device = CurrentFirmwareDevice(), report]() -> std::uint32_t {
        return RunFirmwareUpload(job, device, *report);
      });
}

bool CUpgradeFWDlg::uploading() const {
  std::uint32_t code = 0;
  // True while a handle is held and threadExitCode reports no exit code for it.
  return m_hUploadThread && !tavix::platform::threadExitCode(m_hUploadThread, &code);
}

void CUpgradeFWDlg::stopUpload() {
  // The handle is dropped whether or not the thread ended within kUploadEndMs, so a second call
  // does nothing.
  if (m_hUploadThread) tavix::platform::endThread(m_hUploadThread, kUploadEndMs);
  m_hUploadThread.reset();
}

// Runs on the dialog's thread, from the call that Report::Finished queues.
void CUpgradeFWDlg::uploadFinished(unsigned messageId, bool endDialog) {
  tavix::gui::showMessageBoxId(this, messageId);
  showProgress(false);
  OnUpgradeEnable(0, 0);
  if (endDialog) OnUpgradeEnd(0, 0);
}

// The streaming test repeats the one used when the upload started, because the cancel target and
// the command depend on it.
void CUpgradeFWDlg::OnCancel() {
  bool streaming = false;
  if (family_ == Family::Image) {
    streaming = IsK47RModel(productId_) && notOlderThan("1013");
  } else if (family_ == Family::Recorder) {
    streaming = notOlderThan("1070");
  } else {
    return;
  }
  showProgress(false);
  stopUpload();
  // A streaming upload is cancelled with kCmdCancelUpgrade, and a plain one with kCmdUpgradeFW;
  // both go to the cancel target.
  const std::string target = FirmwareCancelTarget(streaming, g_szSessionID.get());
  tavix::gui::RunWhileWindowsWait(
      "firmware cancel", [&] { sendIgnoringAnswer(target, streaming ? kCmdCancelUpgrade : kCmdUpgradeFW); },
      tavix::gui::CloseCut::AfterCancels);
  OnUpgradeEnable(0, 0);
  done(0);
}

void CUpgradeFWDlg::accept() {
  // OK stops any upload and records the combo box's index in m_nComponent before closing as
  // Accepted.
  stopUpload();
  m_nComponent = m_combo->currentIndex();
  QDialog::accept();
}

void CUpgradeFWDlg::reject() { OnCancel(); }

void CUpgradeFWDlg::keyPressEvent(QKeyEvent* event) {
  // No button is the default: Enter away from a button is the dialog's OK.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on a focused button is left to that button; anywhere else, such as the read-only path
  // box, it means OK.
  if (enter && !qobject_cast<QPushButton*>(focusWidget())) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CUpgradeFWDlg::OnUpgradeEnable(std::uintptr_t, std::intptr_t) { m_upgrade->setEnabled(true); }

void CUpgradeFWDlg::OnUpgradeDisable(std::uintptr_t, std::intptr_t) { m_upgrade->setEnabled(false); }

// Reached from WM_UPGRADE_END, or from uploadFinished when the report asks for the dialog to end.
void CUpgradeFWDlg::OnUpgradeEnd(std::uintptr_t, std::intptr_t) {
  stopUpload();
  done(0);
}

bool CUpgradeFWDlg::event(QEvent* event) {
  static constexpr tavix::gui::MessageRoute<CUpgradeFWDlg> kRoutes[] = {
      {WM_UPGRADE_ENABLE, &CUpgradeFWDlg::OnUpgradeEnable},
      {WM_UPGRADE_DISABLE, &CUpgradeFWDlg::OnUpgradeDisable},
      {WM_UPGRADE_END, &CUpgradeFWDlg::OnUpgradeEnd},
  };
  // The three upgrade messages are handled by their routes; any other event goes to QDialog.
  if (tavix::gui::dispatchWindowMessage<CUpgradeFWDlg>(*this, kRoutes, event)) return true;
  return QDialog::event(event);
}
