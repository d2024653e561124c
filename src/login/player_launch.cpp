/*
 * Finds the newest .lmr recording in a folder and starts the player program beside this program
 * with it. FindNewestRecordFile scans the folder once, skipping entries it cannot read.
 * StartPlayerOnNewestRecording passes that path as the one argument, or no argument when there is
 * no recording or the path is longer than kMaxArgument.
 */
#include "login/player_launch.h"

#include <system_error>
#include <vector>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlayerName = "VideoPlayer";
constexpr const char* kRecordExtension = ".lmr";
// The player's command line held at most this many characters.
constexpr std::size_t kMaxArgument = 511;

// Windows matched "*.lmr" without regard to letter case.
bool isRecording(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == kRecordExtension;
}

}  // namespace

fs::path FindNewestRecordFile(const fs::path& recordFolder) {
  std::error_code ec;
  fs::directory_iterator it(recordFolder, ec);
  if (ec) return {};
  fs::path newest;
  fs::file_time_type newestTime{};
  // A failed step ends the scan but keeps the newest file found so far; a folder that cannot be
  // opened gives an empty path.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& entry = *it;
    std::error_code entryError;
    if (!entry.is_regular_file(entryError) || !isRecording(entry.path())) continue;
    const auto time = entry.last_write_time(entryError);
    if (entryError) continue;
    // The first match always wins. On equal times the smaller name wins, so with a.lmr and b.lmr
    // written at the same moment, a.lmr is kept.
    const bool newer = newest.empty() || time > newestTime ||
                       (time == newestTime && entry.path().filename().string() < newest.filename().string());
    if (newer) {
      newest = entry.path();
      newestTime = time;
    }
  }
  return newest;
}

namespace tavix::login {

fs::path PlayerProgramPath(const fs::path& programFolder) { return programFolder / kPlayerName; }

bool StartPlayerOnNewestRecording(const fs::path& programFolder, const fs::path& recordFolder) {
  const fs::path newest = FindNewestRecordFile(recordFolder);
  std::vector<std::string> args;
  if (!newest.empty() && newest.string().size() <= kMaxArgument) args.push_back(newest.string());
  return tavix::platform::startProcess(PlayerProgramPath(programFolder), args);
}

}  // namespace tavix::login
