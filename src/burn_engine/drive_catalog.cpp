/*
 * Builds the list of drives the engine offers and keeps the list from the last build for later
 * lookups. ScanDrives reads drives.conf from the folder of the loaded plugin. If the file is
 * missing, it asks libburn to scan. If the file was refused, it adds nothing. If the file was
 * read, it follows the file's lines in order. The result is stored under a lock, and KnownDrives
 * returns a copy of it, so a drive's index in that list stays its id until the next scan.
 */
#include "burn_engine/drive_catalog.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "burn_engine/drives_conf.h"
#include "burn_engine/engine_log.h"
#include "burn_engine/libburnia.h"

namespace tavix::burn_engine {
namespace {

std::mutex g_catalogLock;
std::vector<DriveSlot> g_drives;

std::filesystem::path PluginFolder() {
  Dl_info info{};
  // dladdr on a function of this file gives the path of the shared object that holds it. On
  // failure the empty path turns the lookup into a plain "drives.conf", relative to the working
  // directory.
  if (dladdr(reinterpret_cast<void*>(&PluginFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::path(info.dli_fname).parent_path();
}

void AddScannedDrives(std::vector<DriveSlot>& drives) {
  burn_drive_info* infos = nullptr;
  unsigned int count = 0;
  // A scan that fails or finds no drive adds nothing to the list.
  if (burn_drive_scan(&infos, &count) <= 0) return;
  for (unsigned int i = 0; i < count; ++i) {
    char address[BURN_DRIVE_ADR_LEN] = {};
    // A drive whose address cannot be had is left out of the list.
    if (burn_drive_get_adr(&infos[i], address) <= 0) continue;
    std::string name = std::string(infos[i].vendor) + " " + infos[i].product;
    drives.push_back({name.substr(0, kDriveNameLimit), address});
  }
  burn_drive_info_free(infos);
}

}  // namespace

std::vector<DriveSlot> ScanDrives() {
  std::vector<DriveSlot> drives;
  const DrivesConf conf = ReadDrivesConf(PluginFolder() / "drives.conf");
  switch (conf.read) {
    case DrivesConf::Read::kMissing:
      AddScannedDrives(drives);
      break;
    case DrivesConf::Read::kRefused:
      // Not even the scan: the file may well list only image files, and a burn must not reach a
      // real disc the user did not name.
      AppendLog("No drive is taken from " + conf.refusal);
      break;
    case DrivesConf::Read::kRead:
      for (const DrivesConfLine& entry : conf.lines) {
        // Each "scan" line adds a whole scan at its place, so two such lines list every scanned
        // drive twice.
        if (entry.scan) {
          AddScannedDrives(drives);
        } else {
          drives.push_back({entry.name, entry.address});
        }
      }
      break;
  }
  // Only storing the result is locked, so when two scans run at once, the one that stores last
  // wins.
  std::lock_guard lock(g_catalogLock);
  g_drives = drives;
  return drives;
}

std::vector<DriveSlot> KnownDrives() {
  std::lock_guard lock(g_catalogLock);
  return g_drives;
}

}  // namespace tavix::burn_engine
