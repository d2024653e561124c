// Every reader of a file the user picks or keeps beside the program, given each kind of
// thing that is not a readable file where a file is expected: the reader refuses it the
// way it refuses an unreadable file, and nothing ends the program.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/program_copy.h"
#include "net/firmware_components.h"
#include "net/firmware_image.h"
#include "platform/folders.h"
#include "settings/ini_file.h"
#include "settings/temp_folder.h"
#include "stream/alarm_sound.h"
#include "stream/firmware_header.h"

namespace fs = std::filesystem;
using tavix::net::kFirmwareOpenFailed;
using tavix::net::kFirmwareReadFailed;

namespace {

enum class Kind { kMissing, kFolder, kUnreadable, kReadError, kEmpty };

enum class Copy { kListed, kCopied, kBySize };

struct KindCase {
  Kind kind;
  std::string_view name;
  unsigned imageMessage;  // what the firmware image loader reports
  Copy copy;              // what Copy Program makes of it
  bool componentRefused;  // whether a component folder holding it refuses the upgrade
};

constexpr KindCase kKinds[] = {
    {Kind::kMissing, "missing", kFirmwareOpenFailed, Copy::kListed, false},
    {Kind::kFolder, "folder", kFirmwareReadFailed, Copy::kListed, true},
    {Kind::kUnreadable, "unreadable", kFirmwareOpenFailed, Copy::kListed, true},
    // The file system's copy goes by the size a file reports, none here, so it copies
    // nothing and fails nothing; the point is that it returns.
    {Kind::kReadError, "read error", kFirmwareReadFailed, Copy::kBySize, true},
    {Kind::kEmpty, "empty", kFirmwareReadFailed, Copy::kCopied, false},
};

// Puts a thing of `kind` at `path`. False when this machine cannot make it (a process
// that may read every file cannot be shown an unreadable one).
bool make(Kind kind, const fs::path& path) {
  switch (kind) {
    case Kind::kMissing: return true;
    case Kind::kFolder: return fs::create_directory(path);
    case Kind::kUnreadable:
      tavix::test::writeFile(path, "[Lumora]\nLANGUAGE=2\n");
      ::chmod(path.c_str(), 0);
      return ::access(path.c_str(), R_OK) != 0;
    case Kind::kReadError:
      // Opens as a regular file; reading its first bytes fails (nothing is mapped there).
      fs::create_symlink("/proc/self/mem", path);
      return true;
    case Kind::kEmpty: tavix::test::writeFile(path, ""); return true;
  }
  return false;
}

}  // namespace

TEST(UserFileKinds, EveryReaderRefusesWhatIsNotAReadableFile) {
  for (const auto& c : kKinds) {
    tavix::test::TempFolder temp;
    const fs::path file = temp.path() / "HTML.BIN";
    if (!make(c.kind, file)) continue;

    unsigned message = 0;
    EXPECT_FALSE(LoadFirmwareImage(file, message)) << c.name;
    EXPECT_EQ(message, c.imageMessage) << c.name;

    DWORD headerLength = 0;
    EXPECT_NE(tavix::stream::CheckFirmwareHeader(file, "1000", headerLength), 0) << c.name;

    // Settings and registry.ini are read the same way.
    EXPECT_FALSE(tavix::settings::IniFile::load(file).find("Lumora", "LANGUAGE")) << c.name;

    // An alarm sound falls back to the program folder's, which this one lacks.
    const fs::path program = tavix::platform::programFolder();
    tavix::platform::setProgramFolder(temp.path());
    EXPECT_EQ(CAlarmSound().LoadWave(file.string()), 0) << c.name;
    tavix::platform::setProgramFolder(program);

    // A component folder: a missing component is passed over and the others are sent; one
    // that is there but cannot be read refuses the load, naming it; an empty component is a
    // file that was read.
    tavix::test::writeFile(temp.path() / "BOOT.BIN", "boot");
    const auto components = LoadFirmwareComponents(temp.path(), *tavix::net::FirmwareComponentTableOf("K41R"));
    if (c.componentRefused) {
      ASSERT_TRUE(components.unreadable) << c.name;
      EXPECT_EQ(components.unreadable->name, "HTML.BIN") << c.name;
      EXPECT_TRUE(components.items.empty()) << c.name;
    } else {
      EXPECT_FALSE(components.unreadable) << c.name;
      const std::size_t wantItems = c.kind == Kind::kEmpty ? 2 : 1;
      ASSERT_EQ(components.items.size(), wantItems) << c.name;
      EXPECT_EQ(components.items[0].chunkType, "1") << c.name;
      EXPECT_EQ(components.totalBytes, 4u) << c.name;
    }

    // Copy Program lists it as not copied, with the reason, and goes on with the next file.
    tavix::app::ProgramCopy copy(temp.path(), temp.path() / "copy", {{"HTML.BIN", true}, {"BOOT.BIN", true}});
    ASSERT_TRUE(copy.PrepareFolders());
    while (copy.CopyNext()) {
    }
    const bool listed = !copy.Failures().empty() && copy.Failures().front().starts_with("HTML.BIN: ");
    if (c.copy != Copy::kBySize) {
      EXPECT_EQ(listed, c.copy == Copy::kListed) << c.name;
    }
    EXPECT_TRUE(fs::exists(temp.path() / "copy/BOOT.BIN")) << c.name;
  }
}
