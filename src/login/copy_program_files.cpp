/*
 * Builds the list of items a program copy takes: a fixed set of named files followed by every
 * regular file found anywhere under the BMP folder. Each picture is given as a path relative to
 * the program folder, with forward slashes, and the pictures are sorted by name.
 */
#include "login/copy_program_files.h"

#include <algorithm>
#include <system_error>

#include "app/kernel_request_bus.h"
#include "burn/nero_api.h"

using tavix::app::kPlayerProgramName;
using tavix::app::ProgramCopyItem;

namespace fs = std::filesystem;

namespace {

// Where the build places the disc-engine plugin, inside the program folder.
constexpr std::string_view kEngineFolderName = "burn_engine";

}  // namespace

std::vector<ProgramCopyItem> CopyFileList(const fs::path& programFolder, const std::string& executableName) {
  std::vector<ProgramCopyItem> items = {
      {"AlarmData.dat", false},
      {"alarm.wav", true},
      {"CtrlFile.ini", true},
      {executableName, true},
      {std::string(kPlayerProgramName), true, true},
      {"Setting.ini", false},
      {std::string(kEngineFolderName) + "/" + tavix::burn::kEngineLibraryName, true, true},
  };
  std::vector<std::string> pictures;
  std::error_code error;
  // Errors end the walk instead of throwing. A missing or unreadable BMP folder leaves the
  // iterator at its end with error set, so no pictures are added.
  for (fs::recursive_directory_iterator it(programFolder / "BMP", error), end; !error && it != end;
       it.increment(error)) {
    // generic_string gives forward slashes on every platform, matching the "/" the fixed engine
    // entry uses.
    if (it->is_regular_file(error)) pictures.push_back(fs::relative(it->path(), programFolder, error).generic_string());
  }
  // Sorting makes the order independent of the order in which the directory walk visits files.
  std::sort(pictures.begin(), pictures.end());
  for (auto& name : pictures) items.push_back({std::move(name), true});
  return items;
}
