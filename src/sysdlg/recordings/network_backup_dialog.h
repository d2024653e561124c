#pragma once

#include <QDialog>
#include <QString>

#include <memory>

#include "app/download_file_thread.h"
#include "app/kernel_object.h"
#include "app/player_link.h"
#include "gui/window_message_bridge.h"
#include "sysdlg/sheet/page_contract.h"

class CCDWriter;
class QProgressBar;
class QPushButton;

namespace tavix::sysdlg {

// The backup's progress dialog: runs DownloadFileThread on the job and shows its outcome. Cancel,
// Esc and the close box stop the thread (and ask the device to stop where it can, or the burn
// through the writer's cancel flag) and close once it has ended, waiting in a local event loop
// that keeps painting; PLAY closes with 255.
class CNetworkBackupDlg : public QDialog {
 public:
  static constexpr int kPlayResult = 255;

  CNetworkBackupDlg(QWidget* parent, tavix::app::DownloadJob job, tavix::app::PlayerLink& link, SheetDevice& device);
  ~CNetworkBackupDlg() override;

  const QString& status() const { return m_strStatus; }
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnInitDialog();
  void OnBackupStatus(std::uintptr_t code, std::intptr_t percent);
  void OnPlayerAck(std::uintptr_t wParam, std::intptr_t lParam);
  void OnPlayerClosed(std::uintptr_t, std::intptr_t);
  void OnPlay();
  void StopThread();

  static const tavix::gui::MessageRoute<CNetworkBackupDlg> kMessageRoutes[];

  tavix::app::DownloadJob job_;
  tavix::app::PlayerLink& link_;
  SheetDevice& device_;
  tavix::app::DownloadShared shared_;
  tavix::app::DownloadHooks hooks_;
  std::unique_ptr<tavix::app::BackupFileLock> lock_;
  CCDWriter* writer_ = nullptr;  // burns the finished file when the job asks for it
  HANDLE m_hStartEvent;
  HANDLE m_hStopEvent;
  HANDLE m_hThread;
  bool started_ = false;
  bool stopping_ = false;  // the thread has been asked to stop; the dialog closes once it has ended
  QString m_strStatus;
  QProgressBar* m_ctlProgress;
  QPushButton* cancel_;
  QPushButton* play_;
  tavix::gui::WindowRegistration registration_;
};

}  // namespace tavix::sysdlg
