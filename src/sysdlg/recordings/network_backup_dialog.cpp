/*
 * Runs the backup download on a worker thread and shows its outcome in a fixed-size dialog. On the
 * first show it builds the hooks the thread uses (the player's file lock, the progress writer and
 * the CD burn). It then starts the thread and greets the linked player window. Status codes arrive
 * as window messages, routed through kMessageRoutes to OnBackupStatus, which sets the painted
 * status line and the button states. Cancel and PLAY both go through StopThread, which signals the
 * stop event and waits for the thread before the dialog closes; the destructor calls it once more
 * and clears the player's dialog handle.
 */
#include "sysdlg/recordings/network_backup_dialog.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/backup_file_failure.h"
#include "app/recorder_requests.h"
#include "burn/cd_writer.h"
#include "mainwnd/device_request_wait.h"
#include "net/cgi_command_table.h"
#include "net/recorder_page_rules.h"
#include "platform/thread.h"
#include "platform/window_message_ids.h"
#include "platform/worker_start.h"
#include "res/string_table.h"
#include "sysdlg/sheet/device_link.h"
#include "sysdlg/sheet/progress_status.h"

namespace tavix::sysdlg {
namespace {

// Shown instead of the thread's statuses while reject waits for a running burn to end; it is also
// measured when the dialog is sized.
constexpr char kStoppingBurn[] = "Stopping writing cd ...";
// String-table id of the text shown when the CD burn fails.
constexpr unsigned kBurnFailedText = 4141;

// Loads a string-table entry and reads its bytes as Latin-1 into a QString.
QString LoadedText(unsigned id) { return QString::fromLatin1(tavix::res::LoadStringText(id).data()); }

// Maps a backup status code to its line: string-table texts for the failures, busy and full disk,
// and fixed English for finished and burning. kBackupProgress and any unlisted code give an empty
// string, which paintEvent draws as nothing.
QString StatusText(int code) {
  switch (code) {
    case tavix::app::kBackupSendFailed: return LoadedText(4065);
    case tavix::app::kBackupFileFailed: return LoadedText(tavix::net::BACKUP_PATH_INVALID_TEXT_ID);
    case tavix::app::kBackupReceiveFailed: return LoadedText(4106);
    case tavix::app::kBackupNoData: return LoadedText(4107);
    case tavix::app::kBackupFinished: return "Download process is finished";
    case tavix::app::kBackupBusy: return LoadedText(4115);
    case tavix::app::kBackupBurning: return "Writing cd ...";
    case tavix::app::kBackupDiskFull: return LoadedText(tavix::app::BACKUP_DISK_FULL_TEXT_ID);
    case tavix::app::kBackupBurnFailed: return LoadedText(kBurnFailedText);
    default: return {};
  }
}

// Falls back to 1 when there is no application object or its scale is not positive, so scaled
// sizes never collapse to zero.
float Scale() { return g_lpApp && g_lpApp->fl_DisplayScale > 0 ? g_lpApp->fl_DisplayScale : 1.0f; }

// Arial at a character height of 18 pixels times the display scale.
QFont StatusFont() {
  QFont font("Arial");
  font.setPixelSize(static_cast<int>(18 * Scale()));
  font.setStyleStrategy(QFont::PreferQuality);
  return font;
}

}  // namespace

// Window messages the dialog handles; event() looks each incoming message up here and calls the
// member with the message's two parameters.
const tavix::gui::MessageRoute<CNetworkBackupDlg> CNetworkBackupDlg::kMessageRoutes[] = {
    {WM_BACKUP_STATUS, &CNetworkBackupDlg::OnBackupStatus},
    {WM_PLAYER_ACK, &CNetworkBackupDlg::OnPlayerAck},
    {WM_PLAYER_ABORT, &CNetworkBackupDlg::OnPlayerClosed},
};

// Only sizes and lays out the dialog; the thread is started on the first show, not here.
CNetworkBackupDlg::CNetworkBackupDlg(QWidget* parent, tavix::app::DownloadJob job, tavix::app::PlayerLink& link,
                                     SheetDevice& device)
    : QDialog(parent),
      job_(std::move(job)),
      link_(link),
      device_(device),
      m_hStartEvent(tavix::platform::createEvent(false, false)),
      m_hStopEvent(tavix::platform::createEvent(false, false)),
      registration_(this) {
  setObjectName("331");
  setWindowTitle("DVR-Network Backup");
  const float s = Scale();
  // Wide enough for the longest status line in the status font.
  int textWidth = 0;
  const QFontMetrics metrics(StatusFont());
  // Measures every code from kBackupSendFailed through kBackupBurnFailed, which assumes those
  // codes are consecutive; a code in the range without text measures as zero.
  for (int code = tavix::app::kBackupSendFailed; code <= tavix::app::kBackupBurnFailed; ++code) {
    textWidth = std::max(textWidth, metrics.horizontalAdvance(StatusText(code)));
  }
  textWidth = std::max(textWidth, metrics.horizontalAdvance(kStoppingBurn));
  // The width is at least 294 scaled pixels and grows to the widest text plus 50 scaled pixels.
  // For example, at scale 1 a 300-pixel text gives max(294, 350), a 350 by 100 dialog.
  setFixedSize(std::max(static_cast<int>(294 * s), textWidth + static_cast<int>(50 * s)), static_cast<int>(100 * s));
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  m_ctlProgress = new QProgressBar;
  m_ctlProgress->setObjectName("1447");
  m_ctlProgress->hide();
  layout->addWidget(m_ctlProgress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  play_ = new QPushButton("PLAY");
  play_->setObjectName("1068");
  cancel_ = new QPushButton("Cancel");
  cancel_->setObjectName("2");
  buttons->addWidget(play_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  // Cancel goes through the overridden reject, as Esc and the close box do in QDialog, so every
  // way out stops the thread first.
  connect(cancel_, &QPushButton::clicked, this, &CNetworkBackupDlg::reject);
  connect(play_, &QPushButton::clicked, this, &CNetworkBackupDlg::OnPlay);
}

// Stops the thread again for the case where the dialog ends without reject or PLAY, then clears
// the registered player dialog.
CNetworkBackupDlg::~CNetworkBackupDlg() {
  StopThread();
  tavix::app::SetPlayerDialog(0);
}

// Initialisation waits for the first show; started_ keeps later shows from starting a second
// thread.
void CNetworkBackupDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!started_) OnInitDialog();
}

void CNetworkBackupDlg::OnInitDialog() {
  started_ = true;
  hooks_.dialog = registration_.handle();
  hooks_.playerWindow = link_.hPlayerWnd;
  // The lock is made only when a player window is linked and a lock path exists. The hooks capture
  // the raw pointer, which lock_ keeps alive for the dialog's lifetime.
  const std::string lockPath = tavix::app::PlayerLockPath(job_.filePath);
  if (hooks_.playerWindow != 0 && !lockPath.empty()) {
    lock_ = std::make_unique<tavix::app::BackupFileLock>(lockPath);
    hooks_.lockFile = [lock = lock_.get()] { return lock->lock(); };
    hooks_.unlockFile = [lock = lock_.get()] { lock->unlock(); };
  }
  hooks_.progress = [](int state, int value) { WriteProgress(state, value); };
  // The burn hook exists only when the job asks for a CD copy and a writer program is found; it
  // burns, then reports the writer's last result.
  writer_ = job_.copyToCd ? tavix::burn::ProgramCdWriter() : nullptr;
  if (writer_ != nullptr) {
    hooks_.burn = [writer = writer_] {
      writer->WriteCD();
      return writer->LastBurnWritten();
    };
  }
  // The thread reads this dialog's job_, shared_ and hooks_, so the dialog must outlive it;
  // StopThread waits for it before any close.
  m_hThread = tavix::platform::StartWorkerThread("DownloadFileThread", [this] {
    return tavix::app::DownloadFileThread(m_hStartEvent, m_hStopEvent, job_, shared_, hooks_);
  });
  play_->hide();
  if (!m_hThread) return;  // nothing runs; the dialog waits for Cancel
  tavix::platform::setEvent(m_hStartEvent);
  // The hello carries this dialog's handle in lParam; the player's WM_PLAYER_ACK and
  // WM_PLAYER_ABORT then arrive through kMessageRoutes.
  tavix::app::SetPlayerDialog(registration_.handle());
  if (link_.hPlayerWnd != 0) {
    tavix::platform::postMessage(link_.hPlayerWnd, WM_PLAYER_HELLO, 0, static_cast<std::intptr_t>(registration_.handle()));
  }
}

// Routed window messages are consumed here; every other event goes to QDialog.
bool CNetworkBackupDlg::event(QEvent* event) {
  if (tavix::gui::dispatchWindowMessage<CNetworkBackupDlg>(*this, kMessageRoutes, event)) return true;
  return QDialog::event(event);
}

void CNetworkBackupDlg::OnBackupStatus(std::uintptr_t code, std::intptr_t) {
  // While the thread is being stopped the status line says so.
  if (code == tavix::app::kBackupProgress || stopping_) return;
  // Any code other than burning ends the work Cancel could stop, so the button reads Exit; during
  // a burn it stays Cancel because reject can still stop the burn.
  m_strStatus = StatusText(static_cast<int>(code));
  if (code != tavix::app::kBackupBurning) cancel_->setText("Exit");
  // A failed burn leaves the download whole: its file plays as a finished one does.
  if (code == tavix::app::kBackupFinished || code == tavix::app::kBackupBurnFailed) {
    // PLAY is shown only when no player is following, since a player that acknowledged and has not
    // closed already plays the file. For example, acked and then closed gives following false, so
    // PLAY appears.
    const bool following = shared_.playerAcked && !shared_.playerClosed;
    play_->setEnabled(true);
    play_->setVisible(!following);
  }
  update();
}

void CNetworkBackupDlg::OnPlayerAck(std::uintptr_t wParam, std::intptr_t lParam) {
  // Records the player's acknowledgement in shared_, which OnBackupStatus reads when the download
  // ends.
  tavix::app::TakePlayerAck(shared_, link_.hPlayerWnd, wParam, lParam);
}

// After this, a finished or burn-failed backup shows PLAY again.
void CNetworkBackupDlg::OnPlayerClosed(std::uintptr_t, std::intptr_t) { shared_.playerClosed = true; }

// Sets the stop event even when no thread started. With a thread, stopping_ is raised first so
// statuses that arrive during the wait no longer change the text.
void CNetworkBackupDlg::StopThread() {
  tavix::platform::setEvent(m_hStopEvent);
  if (m_hThread) {
    stopping_ = true;
    // A receive or the player's lock wakes on the stop request at once, a burn at its next look at the
    // cancel flag; meanwhile the dialog keeps painting and takes no input.
    tavix::platform::requestStop(m_hThread);
    const HANDLE thread = m_hThread;
    // Waits without a timeout inside a local loop so the dialog keeps painting; the lambda
    // captures a copy of the handle.
    tavix::mainwnd::RunLocalWork([thread] { tavix::platform::waitOne(thread, tavix::platform::kInfinite); });
    tavix::platform::endThread(m_hThread, 0);
  }
  // No burn of this backup runs any more; the next one starts uncancelled.
  if (writer_ != nullptr) writer_->m_bCancel = 0;
}

void CNetworkBackupDlg::reject() {
  // A stop is already under way, so a second Cancel during the wait does nothing.
  if (stopping_) return;
  tavix::platform::setEvent(m_hStopEvent);
  // Set at any moment: a burn that runs stops at its next check, one that is about to start stops
  // at its first.
  if (writer_ != nullptr) writer_->m_bCancel = 1;
  // The device is asked to cancel only while the download is unfinished and a cancel can reach it;
  // after the download only the burn is left to stop.
  if (!shared_.finished && tavix::app::CancelReachesDevice()) {
    device_.SendCancel(tavix::net::kCgiCancelNB, SessionQuery(tavix::net::kCgiCancelNB));
  }
  // After the download, with a writer, the progress display is hidden. When threadExitCode returns
  // zero for the thread, the status shows the stopping text and Cancel is disabled while
  // StopThread waits.
  if (shared_.finished && writer_ != nullptr) {
    WriteProgress(PROGRESS_HIDE);
    if (m_hThread && !tavix::platform::threadExitCode(m_hThread, nullptr)) {
      m_strStatus = kStoppingBurn;
      cancel_->setEnabled(false);
      update();
    }
  }
  StopThread();
  // Closes with 0 only after StopThread has returned.
  done(0);
}

// PLAY closes with kPlayResult once the thread is stopped; the page then posts the play request to
// itself.
void CNetworkBackupDlg::OnPlay() {
  StopThread();
  done(kPlayResult);
}

// Draws only the status line, in a scaled box near the top, elided with an ellipsis when too wide.
// At scale 1 on a 350-wide dialog the box is 320 by 26 at (25, 12).
void CNetworkBackupDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (m_strStatus.isEmpty()) return;
  const float s = Scale();
  QPainter painter(this);
  painter.setFont(StatusFont());
  const QRect box(static_cast<int>(25 * s), static_cast<int>(12 * s), width() - static_cast<int>(30 * s),
                  static_cast<int>(26 * s));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop,
                   painter.fontMetrics().elidedText(m_strStatus, Qt::ElideRight, box.width()));
}

}  // namespace tavix::sysdlg
