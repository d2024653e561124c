#include "mainwnd/device_request_wait.h"

#include <QEventLoop>

#include <algorithm>
#include <thread>

#include "app/tessel_send_command.h"
#include "gui/gui_call_queue.h"
#include "gui/gui_inbox.h"
#include "gui/input_free_wait.h"
#include "gui/program_close.h"
#include "net/cgi_query.h"

using tavix::net::CGI_TIMEOUT_SHORT;

namespace tavix::mainwnd {

void RunDeviceRequest(const std::function<void()>& request) {
  if (!tavix::gui::isGuiThread()) {
    request();
    return;
  }
  QEventLoop loop;
  tavix::gui::GuiCallQueue calls;
  // Queued to the GUI thread, so a request that ends before exec() still ends the wait.
  std::thread worker([&] {
    request();
    calls.post([&loop] { loop.quit(); });
  });
  tavix::gui::execWithoutUserInput(loop);
  worker.join();
}

}  // namespace tavix::mainwnd

namespace tavix::mainwnd {

int SendWindowRequest(BYTE command, const CCgiQuery& query, std::span<const BYTE> body, std::string* reply,
                      DWORD replyCapacity) {
  // Once the program is closing on a signal, nothing more reaches the device.
  if (tavix::gui::ProgramClosing()) return 0;
  std::string buffer(reply ? replyCapacity : 0, '\0');
  DWORD length = 0;
  int sent = 0;
  RunDeviceRequest([&] {
    sent = TesselSendCommand(command, query.GetBuffer(), query.GetLength(), body.empty() ? nullptr : body.data(),
                             static_cast<DWORD>(body.size()), nullptr, 0, reply ? buffer.data() : nullptr,
                             reply ? replyCapacity : 0, reply ? &length : nullptr, CGI_TIMEOUT_SHORT,
                             CGI_TIMEOUT_SHORT, 0);
  });
  if (sent && reply) reply->assign(buffer.data(), std::min<DWORD>(length, replyCapacity));
  return sent;
}

}  // namespace tavix::mainwnd
