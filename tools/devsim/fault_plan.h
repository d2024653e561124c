#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace tavix::devsim {

enum class FaultMode {
  None,
  Split,          // reply (or stream) in small pieces
  Stall,          // read the request, send nothing, hold the connection (stream: after frame N-1)
  Cut,            // close after the header and half the body
  WrongStatus,    // reply with status `argument`
  Busy,           // reply 202
  NoLength,       // reply without Content-Length
  Reboot,         // close without any reply
  NoSession,      // reply without its Session-ID item
  CutFrame,       // stream: close in the middle of frame N
  Garbage,        // stream: garbage bytes before frame N
  HostileLength,  // stream: frame N claims a length far beyond its bytes
  Flood,          // stream: from frame N on, only garbage without an end-of-picture marker
  HostileTrickle, // stream: frame N claims a hostile length, then garbage trickles
  StallInFrame,   // stream: frame N's header and half its picture, then hold the connection
  Undecodable,    // stream: from frame N on, whole frames whose pictures cannot be decoded
};

struct Fault {
  FaultMode mode = FaultMode::None;
  int argument = 0;
  std::string text;  // as written in the rule, for the log
};

struct FaultRule {
  std::string glob;  // matched against the request path
  Fault fault;
  long count = -1;  // uses left; -1 without limit
};

// "GLOB=MODE[@ARG][:COUNT]"; nothing when the text is not a rule.
std::optional<FaultRule> parseFaultRule(const std::string& text);

// The faults of the command line and of the control file, which is read again on every
// request and every frame. Use counts of control-file rules start again whenever the
// file's text changes.
class FaultPlan {
 public:
  FaultPlan(const std::vector<std::string>& rules, std::string controlPath, StreamEvents baseEvents);

  // The fault for one request to `path`, using up one count of the rule that gives it.
  Fault take(const std::string& path);

  // The stream events with the control file's "set" lines applied.
  StreamEvents events();

  // The steps of the control file's last "backup ..." line; empty without one.
  std::string backupScript();

 private:
  void reloadControl();

  std::mutex mutex_;
  std::vector<FaultRule> commandLine_;
  std::string controlPath_;
  std::string controlText_;
  std::string controlStamp_;  // identity, size and change time of the file last read
  std::vector<FaultRule> controlRules_;
  StreamEvents baseEvents_;
  StreamEvents controlEvents_;
  std::string backupScript_;
};

}  // namespace tavix::devsim
