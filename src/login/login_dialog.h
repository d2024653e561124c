#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "app/login_dialog_port.h"
#include "gui/window_message_bridge.h"
#include "login/login_connector.h"
#include "login/login_dialog_tables.h"
#include "platform/types.h"

class CVtxButton;
class QEventLoop;
class QLineEdit;

// The first window of the program: a borderless, skinned 304 x 341 panel with the
// login texts, the command buttons and the progress animation of its login worker.
// It ends with 1 after its own login succeeded, with 2 from Cancel or Esc.
class LoginDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultLoggedIn = 1;
  // The Cancel button and Esc (the framework's cancel) end the window alike.
  static constexpr int kResultCancel = 2;

  explicit LoginDialog(QWidget* parent = nullptr);
  ~LoginDialog() override;

  // The texts start-up puts in: address, user name, port and the hidden bit rate.
  void SetFields(const tavix::app::LoginDialogFields& fields);

  // False when a frame or digit picture was missing: the window then has no buttons.
  bool setUpComplete() const { return setUpComplete_; }
  bool showsMessage() const { return m_bShowMessage; }
  const QString& message() const { return m_strMessage; }
  bool animating() const { return connector_->m_bAnimating; }
  int animateStep() const { return m_byAnimateStep; }

  // The command buttons' handlers.
  void OnConnectButton();
  void OnCancelButton();
  void OnAddressButton();
  void OnSearchButton();
  void OnPlayerButton();
  void OnCopyProgramButton();
  void OnUpgradeFirmwareButton();

  void reject() override;
  // Runs the window until a login succeeds or it is cancelled. A successful login ends
  // the run with the window still on screen, held in its connecting state: only Cancel
  // and Esc act then, through the hold's `cancel`, until the runner lets the window go
  // or brings it back with EndHold(); the window's close then ends the program, as a close
  // during any wait on the device does.
  int exec() override;
  void done(int result) override;
  bool held() const { return held_; }
  void SetHoldCancel(std::function<void()> cancel) { holdCancel_ = std::move(cancel); }
  // Back from the connecting state: the controls act again and the password is empty.
  void EndHold();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  BOOL OnInitDialog();
  void createEdits();
  void OnChangePort();
  void OnLoginFailed(std::uintptr_t wParam, std::intptr_t lParam);
  void OnLoginAnimate(std::uintptr_t wParam, std::intptr_t lParam);
  void OnLoginConnect(std::uintptr_t wParam, std::intptr_t lParam);
  void OnLoginSuccess(std::uintptr_t wParam, std::intptr_t lParam);
  // Reads the edits into the members (true) or writes the members to the edits.
  void UpdateData(bool save);
  // Reads the typed login for a key that starts one; false, after the box that says why, when no
  // login may start with it.
  bool TakeTypedLogin();
  // Puts the caret in the first empty edit, where the user types next.
  void FocusFirstEmptyEdit();
  QRect animationTrack() const;
  void paintVersion(QPainter& painter) const;

  static const std::array<tavix::gui::MessageRoute<LoginDialog>, 4> kMessageRoutes;

  std::string m_strLoginIP;
  std::string m_strLoginUser;
  std::string m_strLoginPassword;
  std::string m_strLoginPort;
  std::string m_strBitRate;
  int m_nPortValue = 0;
  bool m_bShowMessage = false;
  QString m_strMessage;
  BYTE m_byAnimateStep = 0;
  // Between Connect and the failure report: a tick that arrives later is stale.
  bool loginRunning_ = false;
  // The address the running login was started with, as the failure names it.
  std::string loginServer_;

  std::array<QLineEdit*, 4> edits_{};
  QLineEdit* bitRateEdit_ = nullptr;
  std::array<CVtxButton*, 7> m_btnCommand{};
  std::array<CVtxButton*, 4> m_btnLabel{};
  std::array<QImage, tavix::login::kLoginFramePictureCount> skinPictures_;
  std::array<QImage, 11> digitPictures_;
  bool setUpComplete_ = false;


  void enableForHold(bool held);
  QEventLoop* loop_ = nullptr;
  bool held_ = false;
  std::function<void()> holdCancel_;

  tavix::gui::WindowRegistration registration_;
  std::unique_ptr<tavix::login::LoginConnector> connector_;
};
