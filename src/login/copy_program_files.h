#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_copy.h"

// What a copy of the program takes from its folder: the executable, its control,
// settings and data files, the alarm sound, the companion player and the disc-engine
// plugin when the folder holds them, and every skin picture the build placed
// under BMP/ (the generator draws exactly the pictures the windows name, so a new
// picture is copied without being listed here). Pictures are in name order.
std::vector<tavix::app::ProgramCopyItem> CopyFileList(const std::filesystem::path& programFolder,
                                          const std::string& executableName);
