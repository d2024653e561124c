#include "mainwnd/main_window_runner.h"

#include <QEventLoop>

#include "app/kernel_object.h"
#include "app/tessel_send_command.h"
#include "gui/connecting_window.h"
#include "gui/message_box_service.h"
#include "mainwnd/system_dialog_maker.h"
#include "mainwnd/tavix_dlg.h"
#include "mainwnd/window_texts.h"
#include "platform/window_message_ids.h"
#include "platform/window_messages.h"

using tavix::app::MainWindowEnd;
using tavix::mainwnd::kNoProtocolText;
using tavix::mainwnd::kSendFailedText;

namespace {

constexpr unsigned kDeviceInfoFailedText = kSendFailedText;
constexpr unsigned kUnknownModelText = kNoProtocolText;

}  // namespace

namespace tavix::mainwnd {

unsigned SetupFailureTextId(SetupFailure failure) {
  return failure == SetupFailure::UnknownModel ? kUnknownModelText : kDeviceInfoFailedText;
}

MainWindowEnd QtMainWindowRunner::Run() {
  CTavixDlg window(*g_lpApp);
  window_ = &window;
  struct Forget {
    CTavixDlg*& window;
    ~Forget() { window = nullptr; }
  } forget{window_};

  if (connecting_) connecting_->onCancel([&window] { window.CancelSetUp(); });
  const BOOL ready = window.OnInitDialog();
  if (connecting_) connecting_->onCancel({});
  if (!ready) {
    // A set-up the user left needs no message: the login window is back.
    if (window.failure() != SetupFailure::Cancelled) {
      tavix::gui::showMessageBoxId(nullptr, SetupFailureTextId(window.failure()));
    }
    window.DestroyWindow();
    // The login window shows, and its next login looks up, the name the user logged in by.
    tavix::app::ReturnToKeptServerName(g_lpApp->CSettingINI);
    return MainWindowEnd::SetupFailed;
  }
  QEventLoop loop;
  QObject::connect(&window, &CTavixDlg::windowDestroyed, &loop, &QEventLoop::quit);
  if (connecting_) {
    QObject::connect(&window, &CTavixDlg::firstPainted, &window, [this] { connecting_->release(); });
  }
  window.show();
  if (!window.destroyed()) loop.exec();
  if (connecting_) connecting_->release();
  return MainWindowEnd::Closed;
}

void QtMainWindowRunner::closeForSignal() {
  if (!window_) return;
  if (window_->settingUp()) {
    window_->CancelSetUp();
  } else if (!window_->destroyed()) {
    // The sheet learns at once, before any dialog over it closes: what such a dialog returns
    // then is not the user's Cancel.
    window_->BeginClose();
    tavix::mainwnd::ReleaseSystemDialog(*g_lpApp);
    g_lpApp->f_SystemDialogOpen.exchange(0);
    tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_CLOSE_REQUEST, 0, 0);
  }
}

void QtMainWindowRunner::closeNow() {
  if (window_ && !window_->destroyed()) window_->DestroyWindow();
}

}  // namespace tavix::mainwnd
