#pragma once

#include <string>

#include "fault_plan.h"
#include "options.h"
#include "session_table.h"

namespace tavix::devsim {

// The "/Getvideo.cgi" stream: no reply header, only frames of a header (the variant the
// session's login asked for) followed by a JPEG picture, until the client goes away, the
// session ends, the frame limit is reached or a fault ends it.
class LiveStream {
 public:
  LiveStream(const Options& options, SessionTable& sessions, FaultPlan& faults);

  void serve(int fd, const Session& session, const Fault& fault);

 private:
  const Options& options_;
  SessionTable& sessions_;
  FaultPlan& faults_;
};

}  // namespace tavix::devsim
