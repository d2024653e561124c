#pragma once

#include <filesystem>
#include <string>

// The newest recording (".lmr") in `recordFolder` by last-write time; among equal times
// the first name in byte order, so the choice is the same on every file system. Empty
// when the folder holds none.
std::filesystem::path FindNewestRecordFile(const std::filesystem::path& recordFolder);

namespace tavix::login {

// The companion player beside the program.
std::filesystem::path PlayerProgramPath(const std::filesystem::path& programFolder);

// Starts the player with the newest recording as its one argument (no argument when
// there is none), through an argument vector. False when it could not be started.
bool StartPlayerOnNewestRecording(const std::filesystem::path& programFolder,
                                  const std::filesystem::path& recordFolder);

}  // namespace tavix::login
