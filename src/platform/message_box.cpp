#include "platform/message_box.h"

#include <mutex>
#include <string>

#include "platform/thread.h"

namespace tavix::platform {
namespace {

struct MessageBoxState {
  std::mutex lock;
  MessageBoxSink sink;
};

MessageBoxState& boxState() {
  static MessageBoxState s;
  return s;
}

}  // namespace

void showMessageBox(std::string_view text) {
  MessageBoxSink sink;
  {
    std::lock_guard guard(boxState().lock);
    sink = boxState().sink;
  }
  // The box is modal, so the sink runs outside the lock.
  if (sink) {
    sink(text);
  } else {
    reportDiagnostic(std::string(text));
  }
}

void setMessageBoxSink(MessageBoxSink sink) {
  std::lock_guard guard(boxState().lock);
  boxState().sink = std::move(sink);
}

}  // namespace tavix::platform
