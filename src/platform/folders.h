#pragma once

#include <filesystem>

namespace tavix::platform {

// The folder of the running executable, where the program keeps its data files.
// Tests point it elsewhere with setProgramFolder.
std::filesystem::path programFolder();
void setProgramFolder(std::filesystem::path folder);

// The user's desktop folder (XDG_DESKTOP_DIR), or the home folder when there is none.
std::filesystem::path desktopFolder();

std::filesystem::path homeFolder();

}  // namespace tavix::platform
