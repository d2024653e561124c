#pragma once

#include <QDialog>
#include <QString>

#include <memory>

#include "net/firmware_upload.h"
#include "platform/sync.h"
#include "platform/window_messages.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tavix::gui {
class GuiCallQueue;
class WindowRegistration;
}  // namespace tavix::gui

// "Upgrade Firware": sends new firmware to the logged-in device. Image devices (K47R,
// the H6N family, P20T) take one image file, recorders a folder of component files;
// the firmware version picks the upload (streaming from "1013" on K47R and "1070" on
// recorders, chunked before). The dialog never closes under a running upload: every
// way out stops it first.
class CUpgradeFWDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int IDC_VERSION = 1385;
  static constexpr int IDC_COMPONENT = 1195;
  static constexpr int IDC_PATH = 1387;
  static constexpr int IDC_FIND = 1386;
  static constexpr int IDC_PROGRESS = 1389;
  static constexpr int IDC_UPGRADE = 1388;
  static constexpr int IDC_CANCEL = 1392;
  static constexpr int IDC_SUCCESS = 1068;

  // Reads the device's version (recorders ask it with "/GetVersion.cgi").
  explicit CUpgradeFWDlg(QWidget* parent = nullptr);
  ~CUpgradeFWDlg() override;

  bool uploading() const;

  // Enter: the framework's OK, after the upload has been stopped.
  void accept() override;
  // Esc, Cancel and the close request: the cancel operation of the device.
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Family { None, Image, Recorder };
  class Report;

  void OnInitDialog();
  void OnFwdlgFind();
  void OnFwdlgUpgrade();
  void LoadFirmwareImage();
  void LoadFirmwareComponents();
  void OnCancel();
  void OnUpgradeEnable(std::uintptr_t, std::intptr_t);
  void OnUpgradeDisable(std::uintptr_t, std::intptr_t);
  void OnUpgradeEnd(std::uintptr_t, std::intptr_t);

  // Stops the running upload and waits for its worker.
  void stopUpload();
  void startUpload(tavix::net::FirmwareUploadJob job);
  void uploadFinished(unsigned messageId, bool endDialog);
  void showProgress(bool shown);
  bool notOlderThan(const char* version) const;
  void saveSettings();

  QLabel* m_version;
  QComboBox* m_combo;
  QLineEdit* m_path;
  QProgressBar* m_ctrlProgress;
  QPushButton* m_find;
  QPushButton* m_upgrade;
  QPushButton* m_cancel;
  QPushButton* m_success;

  std::unique_ptr<tavix::gui::WindowRegistration> registration_;
  std::unique_ptr<tavix::gui::GuiCallQueue> calls_;
  Family family_ = Family::None;
  std::string productId_;
  std::string firmware_;
  const FirmwareComponentTable* m_pComponentTable = nullptr;
  tavix::platform::Handle m_hUploadThread;
  int m_nComponent = -1;
  QString m_strFilePath;
  QString m_strVersion;
};
