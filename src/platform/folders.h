#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace tavix::platform {

// The folder of the running executable, where the program keeps its data files.
// Tests point it elsewhere with setProgramFolder.
std::filesystem::path programFolder();
void setProgramFolder(std::filesystem::path folder);

// The user's desktop folder (XDG_DESKTOP_DIR), or the home folder when there is none.
std::filesystem::path desktopFolder();

// The user's home folder: HOME, or where HOME is unset or empty, the home the password database
// gives the process's user, as the toolkits take it; nothing when neither gives one.
std::optional<std::filesystem::path> knownHomeFolder();

// knownHomeFolder, or "/" when there is none: a folder to start in, never one to keep.
std::filesystem::path homeFolder();

// knownHomeFolder when it is a folder (or a link to one): only such a home is one to keep in the
// settings. A home that is missing (a service account's "/nonexistent"), is no folder or cannot be
// looked at serves the run only, as "/" does: kept, it would hold every later run there.
std::optional<std::filesystem::path> homeFolderToKeep();

// Gives the home folder of the process's user from the password database; nothing when the user has
// no entry or it names none. Tests hand in another; an empty one restores the system's.
using PasswordHomeLookup = std::function<std::optional<std::filesystem::path>()>;
void setPasswordHomeLookup(PasswordHomeLookup lookup);

}  // namespace tavix::platform
