#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "cgi_handlers.h"
#include "fault_plan.h"
#include "http_request.h"
#include "options.h"
#include "request_log.h"

namespace tavix::devsim {

// The firmware upgrade of the device: "/GetVersion.cgi", the chunked "/UpgradeFW.cgi"
// (Start, middle, Finished, Cancel), the streaming "/UpgradeFW2.cgi" whose FILESIZE raw
// bytes follow the head, "/CancelUPFW.cgi" and the keeper ("/Getvideo.cgi?...&Fake=1",
// held open and fed nothing). Each item put together is logged with the path
// "upgrade:item" and the target "upgrade:item?via=chunked|stream&Type=T&Size=N&Hash=H"
// (Reboot=1 when asked), H the FNV-1a 64-bit hash in hexadecimal; its bytes are the
// body when it is at most 1 MiB.
class UpgradeHandlers {
 public:
  UpgradeHandlers(const Options& options, const CgiHandlers& cgi, RequestLog& log);

  bool handles(const HttpRequest& request) const;
  // Answers the request on `fd` and logs it with `record` (and any item it completes);
  // a busy or wrong-status fault answers in place of the handler.
  void serve(int fd, const HttpRequest& request, LogRecord record, const Fault& fault);

 private:
  struct Assembly {
    bool open = false;
    std::uint64_t size = 0;
    std::string type;
    std::string bytes;
  };

  Reply chunk(int fd, const HttpRequest& request, LogRecord& record, bool& answered);
  Reply stream(int fd, const HttpRequest& request);
  // Plays the fault set for the next streamed item, if any; true when the request is
  // done with (the connection reset or stalled).
  bool streamFault(int fd, LogRecord& record);
  void logItem(const std::string& via, const std::string& type, const std::string& bytes, bool reboot);

  const Options& options_;
  const CgiHandlers& cgi_;
  RequestLog& log_;
  std::mutex lock_;
  Assembly assembly_;
  long requestCount_ = 0;  // chunk requests and streamed items, for the faults
};

// FNV-1a, 64 bits.
std::uint64_t fnv1a64(const std::string& bytes);

}  // namespace tavix::devsim
