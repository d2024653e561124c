/*
 * Shows a frameless box with two information icons, a text that grows by one point every 100 ms,
 * and a Cancel button. The progress timer also polls the application's connect-finish event for up
 * to 10 ms. Once that event is signalled, both timers stop and the box ends with 0. If the give-up
 * timer fires first, a message is shown and the process ends, just as it does on Cancel.
 */
#include "login/connecting_wait_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "app/kernel_object.h"
#include "gui/message_box_service.h"
#include "login/connecting_wait_text.h"
#include "login/process_exit.h"
#include "platform/sync.h"

using tavix::login::NextConnectingWaitText;

namespace {

constexpr unsigned kMsgNoServer = 4008;  // "Cann't detect server!!"
constexpr std::uint32_t kFinishWaitMs = 10;

}  // namespace

CConnectingWaitDialog::CConnectingWaitDialog(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
  setObjectName(QStringLiteral("CConnectingWaitDialog"));
  setFixedSize(240, 56);
  const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  for (int x : {8, 40}) {
    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(24, 24));
    picture->setGeometry(x, 16, 24, 24);
  }
  progressText_ = new QLabel(this);
  progressText_->setObjectName(QString::number(IDC_PROGRESS_TEXT));
  progressText_->setTextFormat(Qt::PlainText);  // it names the address the user typed
  progressText_->setGeometry(72, 8, 160, 20);
  auto* status = new QLabel(this);
  status->setObjectName(QStringLiteral("1002"));
  status->setGeometry(72, 30, 80, 20);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QString::number(IDC_CANCEL));
  cancel->setGeometry(164, 28, 68, 24);
  connect(cancel, &QPushButton::clicked, this, &CConnectingWaitDialog::OnCancel);

  progress_.setInterval(kProgressMs);
  giveUp_.setInterval(kGiveUpMs);
  connect(&progress_, &QTimer::timeout, this, [this] { OnTimer(kProgressTimer); });
  connect(&giveUp_, &QTimer::timeout, this, [this] { OnTimer(kGiveUpTimer); });
  progress_.start();
  giveUp_.start();
}

void CConnectingWaitDialog::OnTimer(int id) {
  if (id == kProgressTimer) {
    progressText_->setText(QString::fromStdString(NextConnectingWaitText()));
    // A result of 0 from waitOne is taken as the event being signalled. Each tick can hold the GUI
    // thread for up to kFinishWaitMs.
    if (g_lpApp && tavix::platform::waitOne(g_lpApp->h_ConnectFinishEvent, kFinishWaitMs) == 0) doneFlag_ = true;
  } else if (id == kGiveUpTimer) {
    tavix::gui::showMessageBoxId(this, kMsgNoServer);
    // The process ends right after the message box returns, so doneFlag_ is not checked on this
    // path.
    tavix::EndProcess(0);
  }
  // The repaint runs on every tick, including the one that finishes.
  update();
  if (doneFlag_) {
    progress_.stop();
    giveUp_.stop();
    done(0);
  }
}

void CConnectingWaitDialog::OnCancel() { tavix::EndProcess(0); }
