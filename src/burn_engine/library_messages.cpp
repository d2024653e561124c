#include "burn_engine/library_messages.h"

#include "burn_engine/engine_log.h"
#include "burn_engine/libburnia.h"
#include "platform/error_text.h"

namespace tavix::burn_engine {
namespace {

// More than a failed step ever queues; the rest stays for the next take.
constexpr int kMostMessages = 32;

}  // namespace

void DiscardLibraryMessages() { TakeLibraryMessages(); }

std::string TakeLibraryMessages() {
  std::string joined;
  for (int taken = 0; taken < kMostMessages; ++taken) {
    int code = 0;
    int osErrno = 0;
    char text[BURN_MSGS_MESSAGE_LEN] = {};
    char severity[80] = {};
    if (burn_msgs_obtain(const_cast<char*>(kQueuedSeverity), &code, text, &osErrno, severity) <= 0) break;
    if (!joined.empty()) joined += "; ";
    joined += text;
    // The system's own words for the error, such as "File too large" or "No space left on device".
    if (osErrno != 0) joined += " (" + tavix::platform::errorText(osErrno) + ")";
  }
  return joined;
}

void AppendFailure(const std::string& what) {
  const std::string causes = TakeLibraryMessages();
  AppendLog(causes.empty() ? what : what + ": " + causes);
}

}  // namespace tavix::burn_engine
