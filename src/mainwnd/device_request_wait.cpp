/*
 * Runs the windows' device requests and local work under the GUI wait loop. The entry points
 * differ in how a program close cuts the wait: requests stop, local work is never cut, and cancel
 * requests use the AfterCancels cut. Exchange is the shared sending path. It sizes a reply buffer
 * only when a reply is wanted, runs TesselSendCommand under the wait, and copies back the answer.
 * SendWindowRequest refuses to send once the program is closing, while SendCancelRequest still
 * sends.
 */
#include "mainwnd/device_request_wait.h"

#include <algorithm>

#include "app/tessel_send_command.h"
#include "gui/program_close.h"
#include "gui/windows_wait.h"
#include "net/cgi_query.h"

using tavix::gui::CloseCut;
using tavix::net::CGI_TIMEOUT_SHORT;

namespace tavix::mainwnd {

void RunDeviceRequest(const std::function<void()>& request) {
  tavix::gui::RunWhileWindowsWait("device request", request, CloseCut::Stop);
}

void RunLocalWork(const std::function<void()>& work) {
  tavix::gui::RunWhileWindowsWait("window work", work, CloseCut::Never);
}

}  // namespace tavix::mainwnd

namespace {

int Exchange(BYTE command, const CCgiQuery& query, std::span<const BYTE> body, std::string* reply,
             DWORD replyCapacity, CloseCut cut) {
  // With no reply wanted the buffer stays empty, and null pointers with zero sizes go to
  // TesselSendCommand, so nothing is read back.
  std::string buffer(reply ? replyCapacity : 0, '\0');
  DWORD length = 0;
  int sent = 0;
  tavix::gui::RunWhileWindowsWait(
      "device request",
      [&] {
        // An empty body is passed as a null pointer with length 0, and both time-outs are the
        // short CGI time-out.
        sent = TesselSendCommand(command, query.GetBuffer(), query.GetLength(),
                                 body.empty() ? nullptr : body.data(), static_cast<DWORD>(body.size()), nullptr, 0,
                                 reply ? buffer.data() : nullptr, reply ? replyCapacity : 0,
                                 reply ? &length : nullptr, CGI_TIMEOUT_SHORT, CGI_TIMEOUT_SHORT, 0);
      },
      cut);
  // The reply is filled only when the send succeeded, clamped to the capacity: a reported length
  // of 5000 with a capacity of 4096 copies 4096 bytes.
  if (sent && reply) reply->assign(buffer.data(), std::min<DWORD>(length, replyCapacity));
  return sent;
}

}  // namespace

namespace tavix::mainwnd {

int SendWindowRequest(BYTE command, const CCgiQuery& query, std::span<const BYTE> body, std::string* reply,
                      DWORD replyCapacity) {
  // Once the program is closing on a signal, nothing more reaches the device.
  if (tavix::gui::ProgramClosing()) return 0;
  return Exchange(command, query, body, reply, replyCapacity, CloseCut::Stop);
}

int SendCancelRequest(BYTE command, const CCgiQuery& query, std::string* reply, DWORD replyCapacity) {
  // This has no ProgramClosing check, so a cancel still goes out during the close, and
  // AfterCancels decides when its wait is cut.
  return Exchange(command, query, {}, reply, replyCapacity, CloseCut::AfterCancels);
}

}  // namespace tavix::mainwnd
