#pragma once

namespace tavix::platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a launcher that started the
// program with `>&- 2>&-`), so the first files and pipes the program opens never take them and
// nothing written to stdout or stderr lands in one of those. Makes only async-signal-safe calls.
void OpenStandardDescriptors();

}  // namespace tavix::platform
