#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "settings/temp_folder.h"

namespace tavix::test {

// Points ALSA's default device at a configuration of the test's own while it lives. ALSA reads
// ALSA_CONFIG_PATH as a list split at spaces and colons, so the file is made under the machine's
// TMPDIR only when that path holds neither, and under /tmp otherwise: a TMPDIR such as
// "/home/me/My Temp" never leaves ALSA without the file and the test skipped as if it had no plugin.
class AlsaConfig {
 public:
  explicit AlsaConfig(const std::string& text) : folder_(BaseALSAReadsWhole()) {
    const std::filesystem::path file = folder_.path() / "asound.conf";
    std::ofstream(file) << text;
    ::setenv("ALSA_CONFIG_PATH", file.c_str(), 1);
  }
  ~AlsaConfig() { ::unsetenv("ALSA_CONFIG_PATH"); }
  AlsaConfig(const AlsaConfig&) = delete;
  AlsaConfig& operator=(const AlsaConfig&) = delete;

 private:
  static std::filesystem::path BaseALSAReadsWhole() {
    std::error_code noTemporary;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(noTemporary);
    const bool whole = !temporary.empty() && temporary.native().find_first_of(" \t\n:") == std::string::npos;
    return whole ? temporary : std::filesystem::path("/tmp");
  }

  TempFolder folder_;
};

}  // namespace tavix::test
