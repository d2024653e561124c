#include "mainwnd/main_window_runner.h"

#include <QEventLoop>

#include "app/kernel_object.h"
#include "gui/message_box_service.h"
#include "mainwnd/tavix_dlg.h"

namespace {

constexpr unsigned kDeviceInfoFailedText = 4065;
constexpr unsigned kUnknownModelText = 4093;

}  // namespace

unsigned SetupFailureTextId(SetupFailure failure) {
  return failure == SetupFailure::UnknownModel ? kUnknownModelText : kDeviceInfoFailedText;
}

void QtMainWindowRunner::Run() {
  CTavixDlg window(*g_lpApp);
  if (!window.OnInitDialog()) {
    tavix::gui::showMessageBoxId(nullptr, SetupFailureTextId(window.failure()));
    window.DestroyWindow();
    return;
  }
  QEventLoop loop;
  QObject::connect(&window, &CTavixDlg::windowDestroyed, &loop, &QEventLoop::quit);
  window.show();
  if (!window.destroyed()) loop.exec();
}
