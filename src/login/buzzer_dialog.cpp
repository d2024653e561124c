/*
 * Builds the frameless, draggable buzzer panel with two buttons and a hidden check box, and routes
 * two window messages to show or hide that box. Each button press runs its BuzzerRequests call
 * inside RunWhileWindowsWait, so the blocking request runs without the window taking input. A
 * five-second timer posts a keep-alive message to the panel's own registered handle while the
 * application reports its stream alive.
 */
#include "login/buzzer_dialog.h"

#include <QCheckBox>
#include <QPushButton>

#include "app/kernel_object.h"
#include "gui/windows_wait.h"
#include "login/body_drag.h"

using tavix::login::BuzzerRequests;

// event() looks up each incoming window message in this table; only the show and hide messages for
// the check box are routed.
const std::array<tavix::gui::MessageRoute<CBuzzerDialog>, 2> CBuzzerDialog::kMessageRoutes = {{
    {kMsgShowCheck, &CBuzzerDialog::OnShowCheck},
    {kMsgHideCheck, &CBuzzerDialog::OnHideCheck},
}};

CBuzzerDialog::CBuzzerDialog(QWidget* parent, BuzzerRequests::Sender sender)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), requests_(std::move(sender)), registration_(this) {
  setObjectName(QStringLiteral("CBuzzerDialog"));
  setFixedSize(618, 153);
  tavix::EnableBodyDrag(this);
  struct Row {
    const char* caption;
    WORD id;
    void (CBuzzerDialog::*press)();
    int x;
  };
  const Row rows[] = {{"LONG BUZZER", IDC_LONG_BUZZER, &CBuzzerDialog::OnLongBuzzer, 60},
                      {"SHORT BUZZER", IDC_SHORT_BUZZER, &CBuzzerDialog::OnShortBuzzer, 338}};
  for (const Row& row : rows) {
    auto* button = new QPushButton(QString::fromLatin1(row.caption), this);
    button->setObjectName(QString::number(row.id));
    button->setGeometry(row.x, 50, 220, 40);
    // The member pointer is captured by value, so each button keeps calling its own row's handler
    // after the loop variable has gone.
    connect(button, &QPushButton::clicked, this, [this, press = row.press] { (this->*press)(); });
  }
  check_ = new QCheckBox(QStringLiteral("test multi ch"), this);
  check_->setObjectName(QString::number(IDC_MULTI_CH));
  check_->setGeometry(60, 110, 200, 24);
  check_->hide();
  // checked_ mirrors the box and is read only through checked().
  connect(check_, &QCheckBox::toggled, this, [this](bool on) { checked_ = on; });

  keepAlive_.setInterval(kKeepAliveMs);
  connect(&keepAlive_, &QTimer::timeout, this, &CBuzzerDialog::OnTimer);
  keepAlive_.start();
}

void CBuzzerDialog::OnTimer() {
  // g_lpApp is tested first because it can be null; nothing is posted then.
  if (g_lpApp && g_lpApp->f_StreamAlive) tavix::platform::postMessage(handle(), kMsgKeepAlive, 0, 0);
}

void CBuzzerDialog::OnLongBuzzer() { sendWithoutInput(&BuzzerRequests::OnLongBuzzer); }

void CBuzzerDialog::OnShortBuzzer() { sendWithoutInput(&BuzzerRequests::OnShortBuzzer); }

void CBuzzerDialog::sendWithoutInput(void (BuzzerRequests::*press)()) {
  tavix::gui::RunWhileWindowsWait(
      "buzzer", [this, press] { (requests_.*press)(); }, tavix::gui::CloseCut::Stop);
}

void CBuzzerDialog::OnShowCheck(std::uintptr_t, std::intptr_t) { check_->show(); }

void CBuzzerDialog::OnHideCheck(std::uintptr_t, std::intptr_t) { check_->hide(); }

bool CBuzzerDialog::event(QEvent* event) {
  // Routed messages are consumed here. Everything else, including the keep-alive message that has
  // no route in the table, goes on to QDialog.
  if (tavix::gui::dispatchWindowMessage<CBuzzerDialog>(*this, kMessageRoutes, event)) return true;
  return QDialog::event(event);
}
