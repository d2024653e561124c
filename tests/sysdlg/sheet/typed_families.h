#pragma once

#include <string>
#include <vector>

namespace tavix::test {

// The families the typed tests run over: each layout of the text fields, and a recorder with its
// multi-channel flag on and off.
struct TypedFamily {
  const char* name;
  std::vector<std::string> args;
};
inline const TypedFamily kTypedFamilies[] = {
    {"multi-channel recorder, PPPoE fields of 16 bytes", {"--model", "K41R", "--multich", "1", "--firmware", "1046"}},
    {"single-channel recorder, PPPoE fields of 32 bytes", {"--model", "K41R", "--multich", "0", "--firmware", "1100"}},
    {"K47R with channel names", {"--model", "K47R", "--firmware", "1010"}},
    {"K47R before the mail-from extension", {"--model", "K47R", "--firmware", "1002"}},
    {"P20T", {"--model", "P20T", "--firmware", "1046"}},
    {"H6N family", {"--model", "H61N", "--firmware", "1046"}},
};

}  // namespace tavix::test
