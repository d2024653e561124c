#pragma once

#include <QDialog>
#include <QTimer>

#include <array>
#include <cstdint>

#include "gui/window_message_bridge.h"
#include "login/buzzer_requests.h"
#include "platform/types.h"

class QCheckBox;

// The buzzer test panel: LONG BUZZER and SHORT BUZZER sound the device's buzzer, each
// stopping a sounding one first.
class CBuzzerDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr WORD IDC_LONG_BUZZER = 1068;
  static constexpr WORD IDC_SHORT_BUZZER = 1069;
  static constexpr WORD IDC_MULTI_CH = 1468;
  // Window messages that show and hide the check box.
  static constexpr std::uint32_t kMsgShowCheck = 0x1103;
  static constexpr std::uint32_t kMsgHideCheck = 0x1104;
  // What the keep-alive timer posts while the stream is alive; nothing serves it.
  static constexpr std::uint32_t kMsgKeepAlive = 0x1105;
  static constexpr int kKeepAliveMs = 5000;

  explicit CBuzzerDialog(QWidget* parent = nullptr,
                         tavix::login::BuzzerRequests::Sender sender = tavix::login::BuzzerRequests::SendBuzzerQuery);

  void OnLongBuzzer();
  void OnShortBuzzer();
  void OnTimer();

  const tavix::login::BuzzerRequests& requests() const { return requests_; }
  bool checked() const { return checked_; }
  tavix::platform::WindowHandle handle() const { return registration_.handle(); }

 protected:
  bool event(QEvent* event) override;

 private:
  void OnShowCheck(std::uintptr_t, std::intptr_t);
  void OnHideCheck(std::uintptr_t, std::intptr_t);
  // The requests wait for the device; the window keeps painting but takes no input.
  void sendWithoutInput(void (tavix::login::BuzzerRequests::*press)());

  static const std::array<tavix::gui::MessageRoute<CBuzzerDialog>, 2> kMessageRoutes;

  tavix::login::BuzzerRequests requests_;
  QCheckBox* check_ = nullptr;
  bool checked_ = false;
  QTimer keepAlive_;
  tavix::gui::WindowRegistration registration_;
};
