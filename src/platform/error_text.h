#pragma once

#include <string>

namespace tavix::platform {

// The system's own text for an errno value ("Permission denied"), as trace.log names the
// reason a file failed; safe on any thread.
std::string errorText(int error);

}  // namespace tavix::platform
