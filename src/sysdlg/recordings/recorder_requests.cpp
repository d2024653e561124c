/*
 * Sends requests through the sheet device and turns a failed send into an empty optional: the disk
 * list, parsed into a DvrHddReply, and a text reply read into at most 1024 bytes.
 */
#include "sysdlg/recordings/recorder_requests.h"

#include "net/cgi_command_table.h"
#include "sysdlg/sheet/device_link.h"

namespace tavix::sysdlg {

std::optional<tavix::net::DvrHddReply> RequestHddList(SheetDevice& device) {
  std::string reply;
  if (!device.SendRequest(tavix::net::kCgiGetDvrHDD, SessionQuery(tavix::net::kCgiGetDvrHDD), &reply,
                          tavix::net::kDvrHddReplyCapacity)) {
    return std::nullopt;
  }
  return tavix::net::ParseDvrHddReply(reply);
}

std::optional<std::string> RequestText(SheetDevice& device, BYTE command) {
  std::string reply;
  if (!device.SendRequest(command, SessionQuery(command), &reply, 1024)) return std::nullopt;
  return reply;
}

}  // namespace tavix::sysdlg
