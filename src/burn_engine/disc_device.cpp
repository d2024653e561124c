/*
 * Opens catalog drives through libisoburn, reports the disc in the loaded drive as a zeroed
 * NeroCdInfo, and imports the disc's last session as a malloc'd NeroIsoItem tree.
 * ImportLastSession can also build a stamp of the session count and top-level names. A device from
 * OpenDevice is needed for DiscInfo and ImportLastSession. CloseDevice releases the drive and its
 * info list, and FreeItemTree frees an imported tree.
 */
#include "burn_engine/disc_device.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <string_view>

#include "burn_engine/drive_catalog.h"
#include "burn_engine/engine_log.h"
#include "burn_engine/libburnia.h"
#include "burn_engine/library_messages.h"

namespace tavix::burn_engine {
namespace {

// Reported for a disc that is present but neither blank nor appendable, or whose image file cannot
// be written.
constexpr std::uint32_t kMediaNotWritable = 1024;
constexpr std::uint32_t kMediaDvd = 0x4;
// Error codes ImportLastSession stores through `error` for a track other than the last session,
// and for a session with no readable file system.
constexpr int kImportInvalidTrack = 5;
constexpr int kImportFileSystem = 4;

// libburn offers an image file it may not write as writable, and the burn would fail only after the
// download: the file, or the folder a new one goes into, must let this process write.
bool ImageTargetWritable(const std::string& address) {
  constexpr std::string_view kStdio = "stdio:";
  // Addresses without the "stdio:" prefix are real drives and pass unchecked.
  if (address.rfind(kStdio, 0) != 0) return true;
  const std::filesystem::path image = address.substr(kStdio.size());
  struct stat info {};
  if (stat(image.c_str(), &info) == 0) return access(image.c_str(), W_OK) == 0;
  // A stat failure other than a missing file counts as not writable. For a missing file, the
  // folder must allow writing and searching; a bare "stdio:out.iso" checks the current folder.
  if (errno != ENOENT) return false;
  const std::filesystem::path folder = image.has_parent_path() ? image.parent_path() : ".";
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

// CD profiles count as CD; DVD, BD and disc image files as DVD.
std::uint32_t MediaMask(const NeroDevice& device) {
  burn_drive* drive = device.drive;
  const burn_disc_status status = isoburn_disc_get_status(drive);
  // A missing or unready disc gives 0, which makes DiscInfo stop before reading sessions or space.
  if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY || status == BURN_DISC_UNGRABBED) return 0;
  if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE) return kMediaNotWritable;
  if (!ImageTargetWritable(device.address)) return kMediaNotWritable;
  int profile = 0;
  char profileName[80] = {};
  burn_disc_get_profile(drive, &profile, profileName);
  return profile >= 0x08 && profile <= 0x0a ? burn::kMediaCd : kMediaDvd;
}

int SessionCount(burn_drive* drive) {
  isoburn_toc_disc* disc = isoburn_toc_drive_get_disc(drive);
  if (disc == nullptr) return 0;
  int count = 0;
  // The session count stays 0 if libisoburn reports none.
  isoburn_toc_disc_get_sessions(disc, &count);
  isoburn_toc_disc_free(disc);
  return count;
}

NeroIsoItem* ImportDirectory(IsoDir* dir) {
  IsoDirIter* iter = nullptr;
  if (iso_dir_get_children(dir, &iter) < 0) return nullptr;
  NeroIsoItem* first = nullptr;
  // `link` is the slot the next item goes into, so items keep the iteration order. A failed calloc
  // ends the list with the items made so far.
  NeroIsoItem** link = &first;
  IsoNode* node = nullptr;
  while (iso_dir_iter_next(iter, &node) == 1) {
    auto* item = static_cast<NeroIsoItem*>(std::calloc(1, sizeof(NeroIsoItem)));
    if (item == nullptr) break;
    item->longFileName = strdup(iso_node_get_name(node));
    item->entryTime = iso_node_get_mtime(node);
    if (iso_node_get_type(node) == LIBISO_DIR) {
      item->isDirectory = 1;
      item->subDirFirstItem = ImportDirectory(reinterpret_cast<IsoDir*>(node));
    }
    *link = item;
    link = &item->nextItem;
  }
  iso_dir_iter_free(iter);
  return first;
}

}  // namespace

IsoImage* ReadDiscImage(burn_drive* drive) {
  isoburn_read_opts* options = nullptr;
  if (isoburn_ropt_new(&options, 0) <= 0) return nullptr;
  isoburn_ropt_set_extensions(options, isoburn_ropt_noiso1999);
  IsoImage* image = nullptr;
  const int read = isoburn_read_image(drive, options, &image);
  isoburn_ropt_destroy(&options, 0);
  if (read <= 0) return nullptr;
  return image;
}

NeroDevice* OpenDevice(const NeroDriveEntry* entry) {
  if (entry == nullptr) return nullptr;
  const std::vector<DriveSlot> drives = KnownDrives();
  // The entry's deviceId indexes the current catalog, and the name must still match, so an entry
  // from an older catalog is refused.
  if (entry->deviceId >= drives.size() || drives[entry->deviceId].name != entry->deviceName) return nullptr;
  const DriveSlot& slot = drives[entry->deviceId];
  burn_drive_info* infos = nullptr;
  std::string address = slot.address;
  DiscardLibraryMessages();
  // bit0: load the tray.
  if (isoburn_drive_aquire(&infos, address.data(), 1) != 1) {
    AppendFailure("Cannot open drive " + slot.address);
    return nullptr;
  }
  // If allocation fails, the acquired drive is released and its info list freed, and null is
  // returned.
  auto* device = new (std::nothrow) NeroDevice{infos, infos[0].drive, slot.name, slot.address};
  if (device == nullptr) {
    isoburn_drive_release(infos[0].drive, 0);
    burn_drive_info_free(infos);
  }
  return device;
}

void CloseDevice(NeroDevice* device) {
  if (device == nullptr) return;
  isoburn_drive_release(device->drive, 0);
  burn_drive_info_free(device->infos);
  delete device;
}

NeroCdInfo* DiscInfo(NeroDevice* device) {
  if (device == nullptr) return nullptr;
  auto* info = static_cast<NeroCdInfo*>(std::calloc(1, sizeof(NeroCdInfo)));
  if (info == nullptr) return nullptr;
  info->mediaMask = MediaMask(*device);
  if (info->mediaMask == 0) return info;
  info->trackCount = static_cast<std::uint32_t>(SessionCount(device->drive));
  // A disc that cannot be written reports its session count but zero free blocks.
  if (info->mediaMask == kMediaNotWritable) return info;
  const off_t space = std::max<off_t>(isoburn_disc_available_space(device->drive, nullptr), 0);
  // Negative space counts as 0, and the block count is capped at the uint32 maximum; 734003200
  // bytes give 358400 blocks.
  info->freeBlocks = static_cast<std::uint32_t>(
      std::min<off_t>(space / 2048, std::numeric_limits<std::uint32_t>::max()));
  return info;
}

NeroIsoItem* ImportLastSession(NeroDevice* device, std::uint32_t track, NeroCdStamp** stamp, int* error) {
  auto fail = [error](int code) -> NeroIsoItem* {
    if (error != nullptr) *error = code;
    return nullptr;
  };
  if (device == nullptr) return fail(2);
  const int sessions = SessionCount(device->drive);
  // Only the last session can be imported: with 3 sessions, `track` must be 2, and a disc with no
  // sessions always fails.
  if (sessions == 0 || track != static_cast<std::uint32_t>(sessions - 1)) return fail(kImportInvalidTrack);
  // The drive keeps the image for the burn that grows it.
  IsoImage* image = ReadDiscImage(device->drive);
  if (image == nullptr) return fail(kImportFileSystem);
  NeroIsoItem* root = ImportDirectory(iso_image_get_root(image));
  iso_image_unref(image);
  if (stamp != nullptr) {
    *stamp = new (std::nothrow) NeroCdStamp{sessions, {}};
    if (*stamp != nullptr)
      for (const NeroIsoItem* item = root; item != nullptr; item = item->nextItem)
        (*stamp)->names.emplace_back(item->longFileName != nullptr ? item->longFileName : "");
  }
  if (error != nullptr) *error = 0;
  return root;
}

void FreeItemTree(NeroIsoItem* root) {
  while (root != nullptr) {
    // The next link is read before the item is freed, and subdirectories are freed first.
    NeroIsoItem* next = root->nextItem;
    if (root->isDirectory != 0) FreeItemTree(root->subDirFirstItem);
    std::free(root);
    root = next;
  }
}

}  // namespace tavix::burn_engine
