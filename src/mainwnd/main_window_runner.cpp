#include "mainwnd/main_window_runner.h"

#include <QEventLoop>

#include "app/kernel_object.h"
#include "gui/message_box_service.h"
#include "mainwnd/tavix_dlg.h"
#include "mainwnd/window_texts.h"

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
  if (!window.OnInitDialog()) {
    tavix::gui::showMessageBoxId(nullptr, SetupFailureTextId(window.failure()));
    window.DestroyWindow();
    return MainWindowEnd::SetupFailed;
  }
  QEventLoop loop;
  QObject::connect(&window, &CTavixDlg::windowDestroyed, &loop, &QEventLoop::quit);
  window.show();
  if (!window.destroyed()) loop.exec();
  return MainWindowEnd::Closed;
}

}  // namespace tavix::mainwnd
