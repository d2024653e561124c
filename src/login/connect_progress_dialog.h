#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

#include "app/login_worker.h"

class QLabel;
class QTimer;

namespace tavix::gui {
class WindowRegistration;
}

// The small box that logs in before a firmware upgrade: "Connect", the address and one
// to four moving points while the shared login worker runs. It ends with the worker's
// result, 1 logged in or -1 failed; Esc or a close ends it with 0, the worker is asked to stop
// and its later result and box are dropped.
class CConnectProgressDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int IDC_PROGRESS_TEXT = 1393;
  static constexpr int kTimerId = 1000;
  static constexpr int kTimerPeriodMs = 300;

  // `params` are the login window's server, user, password and port texts.
  CConnectProgressDialog(QWidget* parent, LoginParams params);
  ~CConnectProgressDialog() override;

  // The first text shown; the login window sets "Connect " and its address.
  void setProgressText(const QString& text);
  QString progressText() const { return m_strProgressText; }

  void done(int result) override;
  // With the result kConnectNameUnreachable, the address the name led to (host byte order).
  std::uint32_t unreachableAddress() const { return unreachableAddress_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void OnTimer();
  void OnLoginResult(std::uintptr_t wParam, std::intptr_t lParam);

  QLabel* m_text;
  QTimer* m_timer;
  std::unique_ptr<tavix::gui::WindowRegistration> registration_;
  LoginParams params_;
  QString m_strProgressText;
  int m_nDotCount = 0;
  bool started_ = false;
  bool resultTaken_ = false;
  std::uint32_t unreachableAddress_ = 0;
};

namespace tavix::login {

// How the box ended: its result (1, -1, kConnectNameNotFound, kConnectNameUnreachable, or 0 when
// the user pressed Esc) and, with kConnectNameUnreachable, the address the name led to.
struct ConnectProgressEnd {
  int result = 0;
  std::uint32_t unreachableAddress = 0;
};

// The login window's Upgrade Firmware button, first step: logs in through the box.
ConnectProgressEnd RunConnectProgress(QWidget* parent, const LoginParams& params);

}  // namespace tavix::login
