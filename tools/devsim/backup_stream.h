#pragma once

#include <string>

#include "cgi_handlers.h"
#include "fault_plan.h"
#include "http_request.h"
#include "options.h"
#include "recorder_state.h"
#include "request_log.h"

namespace tavix::devsim {

// "/NetworkBk.cgi": no HTTP answer, only blocks of an 8-byte header (length, type, both
// little-endian) and the data blocks' bytes. What is sent follows the control file's
// "backup STEP ..." line, by default "data end":
//   data        the rest of Size MiB in blocks of 2048 bytes
//   data:N      one data block of N bytes
//   bytes:N     N more bytes in blocks of 2048, past Size if need be
//   type:T      an empty block of type T        end / busy   type 1 / type 6
//   split:A     the next header goes out as A bytes, a pause, then the rest
//   delay:MS    a pause                          hold   send nothing until a cancel or the client leaves
//   close       close the connection
// The data bytes are byte i = (i * 131 + (i >> 11)) & 0xFF of the backup. After the
// stream a record "backup:sent?Bytes=N&Hash=H&End=WHY" is logged (H the FNV-1a 64-bit
// hash of the data bytes, in hexadecimal). A "/CancelNB.cgi" of the same login ends it.
class BackupStream {
 public:
  BackupStream(const Options& options, const CgiHandlers& cgi, RecorderState& state, FaultPlan& faults,
               RequestLog& log);

  void serve(int fd, const HttpRequest& request, LogRecord record);

 private:
  const Options& options_;
  const CgiHandlers& cgi_;
  RecorderState& state_;
  FaultPlan& faults_;
  RequestLog& log_;
};

}  // namespace tavix::devsim
