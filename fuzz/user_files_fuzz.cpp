#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/folders.h"
#include "settings/ini_file.h"
#include "settings/trace_log.h"

namespace {

// A folder of its own, which HOME and XDG_CONFIG_HOME point at, for the files read;
// in memory where the system offers it, since every input writes three files.
struct Folder {
  Folder() {
    std::string name = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    name += "/tavix-user-files-fuzz-XXXXXX";
    path = mkdtemp(name.data());
    setenv("HOME", path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

void write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
}

}  // namespace

// Feeds any bytes as the files of the user's session that the program reads: the
// desktop entry of user-dirs.dirs, an existing trace.log whose lines are counted before
// an entry is added, and Setting.ini read with its size bound.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder folder;
  const std::filesystem::path& dir = folder.path;

  write(dir / "user-dirs.dirs", data, size);
  tavix::platform::desktopFolder();

  write(dir / "trace.log", data, size);
  InitTraceLog(size == 0 ? 30 : 1 + data[0] % 64, dir.string() + "/");
  WriteTraceLog("entry");
  CloseTraceLog();

  write(dir / "Setting.ini", data, size);
  tavix::settings::IniFile::load(dir / "Setting.ini");
  return 0;
}
