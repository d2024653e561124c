#pragma once

#include <string>

namespace tavix::platform {

// The reason a device, pipe, socket or link is refused where a regular file is expected: the system
// has no errno that says so, and "Operation not supported" would send the user looking elsewhere.
// Outside the range of errno values, it passes wherever an errno does.
inline constexpr int kNotRegularFileError = 0x10000;

// The reason a read of a file that was cut or grown while it was read failed: what was read is
// neither the old file nor the new one. Read from a file, EAGAIN's "Resource temporarily
// unavailable" would say to try again at once.
inline constexpr int kChangedWhileReadError = 0x10001;

// The system's own text for an errno value ("Permission denied"), as trace.log names the
// reason a file failed, "Not a regular file" for kNotRegularFileError and "Changed while it was
// read" for kChangedWhileReadError; safe on any thread.
std::string errorText(int error);

}  // namespace tavix::platform
