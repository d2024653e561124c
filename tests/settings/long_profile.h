#pragma once

#include <string>
#include <string_view>

#include "settings/ini_file.h"

namespace tavix::test {

// A profile of about 1.3 MB, longer than IniFile reads: `head`, a long section, then one more
// section, which a save of the part read would lose.
inline std::string profileBeyondTheReadBound(std::string_view head) {
  std::string image(head);
  image += "[Long]\r\n";
  while (image.size() < settings::IniFile::kMaxFileSize * 13 / 10) image += "; a long section\r\n";
  return image + "[Last]\r\nkept=1\r\n";
}

}  // namespace tavix::test
