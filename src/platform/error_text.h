#pragma once

#include <string>

namespace tavix::platform {

// The reason a device, pipe, socket or link is refused where a regular file is expected: the system
// has no errno that says so, and "Operation not supported" would send the user looking elsewhere.
// Outside the range of errno values, it passes wherever an errno does.
inline constexpr int kNotRegularFileError = 0x10000;

// The system's own text for an errno value ("Permission denied"), as trace.log names the
// reason a file failed, and "Not a regular file" for kNotRegularFileError; safe on any thread.
std::string errorText(int error);

}  // namespace tavix::platform
