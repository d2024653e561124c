/*
 * Finds the folders the program works with: the executable's folder, found once and cached; the
 * home folder, from HOME or else from a password lookup that a test may replace; and the desktop,
 * taken from user-dirs.dirs, then home/Desktop, then home. Each piece of replaceable state lives
 * in a function-local static with its own mutex. Callers copy it under the lock and use it outside
 * the lock.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/regular_file.h"

namespace tavix::platform {
namespace {

// user-dirs.dirs is a few lines; a bigger file is not one.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

// An empty path means the folder has not been found yet. programFolder fills it on the first call,
// and setProgramFolder may replace it at any time, including with an empty path that makes the
// next call look again.
struct ProgramFolder {
  std::mutex lock;
  std::filesystem::path path;
};

ProgramFolder& programFolderState() {
  static ProgramFolder f;
  return f;
}

// A password database entry's texts fit in this; a bigger need is no sane entry.
constexpr std::size_t kMaxPasswordEntryBytes = 1024 * 1024;

// Starts with a 16 KiB buffer and doubles it on each ERANGE: 16, 32, 64 and so on up to 1 MiB. An
// ERANGE at 1 MiB gives nothing, as do a missing entry and an entry with no home or an empty one.
std::optional<std::filesystem::path> homeFromPasswordDatabase() {
  std::vector<char> buffer(16 * 1024);
  while (true) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < kMaxPasswordEntryBytes) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
    return std::filesystem::path(found->pw_dir);
  }
}

// An empty lookup means knownHomeFolder asks the password database directly.
struct HomeLookup {
  std::mutex lock;
  PasswordHomeLookup lookup;
};

HomeLookup& homeLookupState() {
  static HomeLookup state;
  return state;
}

// Reads XDG_DESKTOP_DIR from user-dirs.dirs: a line of the form
// XDG_DESKTOP_DIR="$HOME/Desktop".
std::filesystem::path desktopFromUserDirs(const std::filesystem::path& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirsFile =
      (config && *config ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
  // A missing or unreadable file reads as empty text, so the loop finds no line and the result is
  // an empty path.
  RegularFile file(dirsFile);
  std::istringstream in(file.readRest(kMaxUserDirsBytes).value_or(std::string{}));
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // For "$HOME/Desktop" the tail is "/Desktop", and its relative_path "Desktop" is joined to
    // home. Without relative_path, the leading slash would replace home entirely.
    if (value.rfind("$HOME", 0) == 0) return home / std::filesystem::path(value.substr(5)).relative_path();
    // Only an absolute value is taken. Any other form is skipped, and the next line is tried.
    if (!value.empty() && value.front() == '/') return value;
  }
  return {};
}

}  // namespace

std::filesystem::path programFolder() {
  auto& f = programFolderState();
  std::lock_guard guard(f.lock);
  if (f.path.empty()) {
    std::error_code ec;
    // If /proc/self/exe cannot be read, the current folder is used instead. Either result is
    // cached, so later calls return it even if the current folder changes.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    f.path = ec ? std::filesystem::current_path() : exe.parent_path();
  }
  return f.path;
}

void setProgramFolder(std::filesystem::path folder) {
  auto& f = programFolderState();
  std::lock_guard guard(f.lock);
  f.path = std::move(folder);
}

std::optional<std::filesystem::path> knownHomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home);
  // The lookup is copied under the lock and called outside it, so a slow lookup does not hold up
  // setPasswordHomeLookup or other callers.
  PasswordHomeLookup lookup;
  {
    auto& state = homeLookupState();
    std::lock_guard guard(state.lock);
    lookup = state.lookup;
  }
  return lookup ? lookup() : homeFromPasswordDatabase();
}

std::filesystem::path homeFolder() { return knownHomeFolder().value_or(std::filesystem::path("/")); }

std::optional<std::filesystem::path> homeFolderToKeep() {
  std::optional<std::filesystem::path> home = knownHomeFolder();
  std::error_code ec;
  // is_directory follows links, so a link to a folder is kept. A failed look counts as no folder.
  if (home && !std::filesystem::is_directory(*home, ec)) home.reset();
  return home;
}

void setPasswordHomeLookup(PasswordHomeLookup lookup) {
  auto& state = homeLookupState();
  std::lock_guard guard(state.lock);
  state.lookup = std::move(lookup);
}

std::filesystem::path desktopFolder() {
  const auto home = homeFolder();
  std::error_code ec;
  auto desktop = desktopFromUserDirs(home);
  // A user-dirs entry naming a folder that does not exist falls through to home/Desktop.
  if (!desktop.empty() && std::filesystem::is_directory(desktop, ec)) return desktop;
  desktop = home / "Desktop";
  if (std::filesystem::is_directory(desktop, ec)) return desktop;
  return home;
}

}  // namespace tavix::platform
