// The engine operations the system calls, exported with C linkage for the binding's dlsym. Our
// engine reports interface version 6.6.0.14, so none of the binding's adaptations for older engines
// applies to it.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <tuple>

#include "burn/nero_exports.h"
#include "burn_engine/disc_burn.h"
#include "burn_engine/disc_device.h"
#include "burn_engine/drive_catalog.h"
#include "burn_engine/engine_log.h"
#include "burn_engine/iso_track.h"
#include "burn_engine/libburnia.h"
#include "burn_engine/library_messages.h"

using namespace tavix::burn;  // NOLINT: the exports' record types
namespace engine = tavix::burn_engine;

// Default visibility keeps these symbols reachable by dlsym even when the plugin hides its symbols
// by default.
#define TAVIX_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::uint16_t kVersion[4] = {6, 6, 0, 14};
// Each of the four parts is one decimal digit: 6·1000 + 6·100 + 0·10 + min(14, 9) = 6609.
constexpr std::uint32_t kVersionNumber = 6609;  // each part capped at 9
// NeroInit returns this when libisoburn will not start; it returns 0 on success.
constexpr int kInitFailed = 2;

// This lock guards g_initialised and the idle callback with its context; NeroBurn copies the
// callback pair under it.
std::mutex g_engineLock;
bool g_initialised = false;
NeroIdleCallback g_idle = nullptr;
void* g_idleContext = nullptr;

// Rescans the drives and returns one calloc block: the count header, then one zeroed entry per
// drive, freed with NeroFreeMem. It returns null when there are no drives or no memory. Each
// entry's deviceId is its index in the new scan.
NeroDriveList* DriveList() {
  const std::vector<engine::DriveSlot> drives = engine::ScanDrives();
  if (drives.empty()) return nullptr;
  const std::size_t bytes = offsetof(NeroDriveList, entries) + sizeof(NeroDriveEntry) * drives.size();
  auto* list = static_cast<NeroDriveList*>(std::calloc(1, bytes));
  if (list == nullptr) return nullptr;
  list->count = static_cast<std::uint32_t>(drives.size());
  for (std::size_t i = 0; i < drives.size(); ++i) {
    NeroDriveEntry& entry = list->entries[i];
    // The block is zeroed and the copy stops one byte short, so a long name is cut but stays
    // null-terminated.
    std::strncpy(entry.deviceName, drives[i].name.c_str(), sizeof entry.deviceName - 1);
    // Four bytes copy three letters and the terminator: "IMG" for a "stdio:" pseudo-drive, "DEV"
    // for any other.
    std::memcpy(entry.hostAdapterName, drives[i].address.rfind("stdio:", 0) == 0 ? "IMG" : "DEV", 4);
    entry.deviceId = static_cast<std::uint32_t>(i);
    entry.readSpeeds.baseSpeed = 150;
    entry.writeSpeeds.baseSpeed = 150;
  }
  return list;
}

}  // namespace

TAVIX_ENGINE_EXPORT std::uint32_t NeroGetAPIVersion() { return kVersionNumber; }

TAVIX_ENGINE_EXPORT int NeroGetAPIVersionEx(std::uint16_t* major, std::uint16_t* minor, std::uint16_t* release,
                                            std::uint16_t* build, void*) {
  // Null pointers are skipped, so a caller may ask for only some of the parts.
  std::uint16_t* parts[4] = {major, minor, release, build};
  for (int k = 0; k < 4; ++k)
    if (parts[k] != nullptr) *parts[k] = kVersion[k];
  return 1;
}

TAVIX_ENGINE_EXPORT int NeroSetExpectedAPIVersionEx(std::uint16_t major, std::uint16_t minor, std::uint16_t release,
                                                    std::uint16_t build, void*) {
  return std::tie(major, minor, release, build) <= std::tie(kVersion[0], kVersion[1], kVersion[2], kVersion[3]) ? 1
                                                                                                              : 0;
}

// The packed form follows the same rule: 6609 or less is accepted.
TAVIX_ENGINE_EXPORT int NeroSetExpectedAPIVersion(std::uint32_t version) { return version <= kVersionNumber ? 1 : 0; }

TAVIX_ENGINE_EXPORT int NeroInit(const NeroSettings* settings, const char*) {
  std::lock_guard lock(g_engineLock);
  // The callback is replaced on every call, even when the libraries already run, so a second
  // NeroInit only swaps the callback.
  g_idle = settings != nullptr ? settings->idle : nullptr;
  g_idleContext = settings != nullptr ? settings->idleContext : nullptr;
  if (g_initialised) return 0;
  char message[1024] = {};
  // On failure g_initialised stays false, so the next NeroInit tries again.
  if (isoburn_initialize(message, 0) != 1) {
    engine::AppendLog(std::string("The burning libraries cannot start: ") + message);
    return kInitFailed;
  }
  // libisofs and libburn share one queue; messages that explain a failure wait there for the log
  // instead of going to standard error.
  burn_set_messenger(iso_get_messenger());
  // Messages of kQueuedSeverity and above are queued, and none is printed; the last argument is
  // the printed prefix.
  burn_msgs_set_severities(const_cast<char*>(engine::kQueuedSeverity), const_cast<char*>("NEVER"),
                           const_cast<char*>("NeroAPI: "));
  // The binding hands file names over as Qt gives them, in UTF-8, whatever the process's locale says;
  // libisofs would otherwise read them in the locale's character set and mangle them in Joliet.
  iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
  g_initialised = true;
  return 0;
}

TAVIX_ENGINE_EXPORT int NeroDone() {
  std::lock_guard lock(g_engineLock);
  // libisoburn is finished only if it was started; a later NeroInit starts it again.
  if (g_initialised) isoburn_finish();
  g_initialised = false;
  g_idle = nullptr;
  return 0;
}

TAVIX_ENGINE_EXPORT void NeroClearErrors() { engine::ClearLog(); }
// Both texts are malloc copies for the caller to free with NeroFreeMem, or null without memory.
TAVIX_ENGINE_EXPORT char* NeroGetErrorLog() { return engine::EngineText(engine::LogText()); }
TAVIX_ENGINE_EXPORT char* NeroGetLastError() { return engine::EngineText(engine::LastError()); }
TAVIX_ENGINE_EXPORT void NeroFreeMem(void* memory) { std::free(memory); }
// The item is zeroed, so every pointer the caller does not set stays null; NeroFreeIsoItem frees
// it with std::free.
TAVIX_ENGINE_EXPORT void* NeroCreateIsoItemOfSize(std::size_t size) { return std::calloc(1, size); }

TAVIX_ENGINE_EXPORT NeroDriveList* NeroGetAvailableDrives() { return DriveList(); }
// Every call rescans, so device ids from an earlier list now index the new one.
TAVIX_ENGINE_EXPORT NeroDriveList* NeroGetAvailableDrivesEx(std::uint32_t, void*) { return DriveList(); }

TAVIX_ENGINE_EXPORT NeroDeviceHandle NeroOpenDevice(const NeroDriveEntry* drive) { return engine::OpenDevice(drive); }
TAVIX_ENGINE_EXPORT void NeroCloseDevice(NeroDeviceHandle device) { engine::CloseDevice(device); }
TAVIX_ENGINE_EXPORT NeroCdInfo* NeroGetCDInfo(NeroDeviceHandle device, std::uint32_t) {
  return engine::DiscInfo(device);
}

TAVIX_ENGINE_EXPORT NeroIsoItem* NeroImportDataTrack(NeroDeviceHandle device, std::uint32_t track, NeroCdStamp** stamp,
                                                     NeroImportInfo*, std::uint32_t, int* error, void*) {
  return engine::ImportLastSession(device, track, stamp, error);
}
TAVIX_ENGINE_EXPORT NeroIsoItem* NeroImportIsoTrackEx(NeroDeviceHandle device, std::uint32_t track, NeroCdStamp** stamp,
                                                      std::uint32_t) {
  return engine::ImportLastSession(device, track, stamp, nullptr);
}
TAVIX_ENGINE_EXPORT void NeroFreeIsoItemTree(NeroIsoItem* root) { engine::FreeItemTree(root); }
TAVIX_ENGINE_EXPORT void NeroFreeIsoItem(NeroIsoItem* item) { std::free(item); }
TAVIX_ENGINE_EXPORT void NeroFreeCDStamp(NeroCdStamp* stamp) { delete stamp; }

TAVIX_ENGINE_EXPORT NeroIsoTrack* NeroCreateIsoTrackEx(NeroIsoItem* root, const char* name, std::uint32_t) {
  return engine::CreateIsoTrack(root, name);
}
TAVIX_ENGINE_EXPORT void NeroFreeIsoTrack(NeroIsoTrack* track) {
  if (track == nullptr) return;
  // A first argument of 1 tells operation 0, the destroying one, to delete the track; the other
  // arguments are zero.
  const std::intptr_t freeIt[kTrackArgumentCount] = {1};
  track->operations[0](track, freeIt);
}

TAVIX_ENGINE_EXPORT int NeroBurn(NeroDeviceHandle device, int burnType, void* record, std::uint32_t flags,
                                 std::uint32_t, NeroProgress* progress) {
  if (device == nullptr) return kBurnInvalidDrive;
  // Only ISO burns are accepted, and only with a track that AsIsoTrack recognises as one made by
  // NeroCreateIsoTrackEx.
  if (burnType != kBurnIso) return kBurnNotAllowed;
  auto* burnRecord = static_cast<NeroBurnRecord*>(record);
  const engine::IsoTrack* track = burnRecord != nullptr ? engine::AsIsoTrack(burnRecord->track) : nullptr;
  if (track == nullptr) return kBurnUnknownFormat;
  NeroIdleCallback idle = nullptr;
  void* idleContext = nullptr;
  {
    std::lock_guard lock(g_engineLock);
    idle = g_idle;
    idleContext = g_idleContext;
  }
  // 20 (4 with 16) keeps the disc open for another session; 4 alone closes it.
  const bool closeDisc = (flags & 16) == 0;
  return engine::BurnSession(device, *track, burnRecord->stamp, closeDisc, progress, idle, idleContext);
}

// Each export's type is the binding's for the same name.
#define TAVIX_CHECK_EXPORT(name) static_assert(std::is_same_v<decltype(&::name), exports::name>);
// Each check fails the build when an export's signature drifts from the binding's function type.
TAVIX_CHECK_EXPORT(NeroBurn)
TAVIX_CHECK_EXPORT(NeroInit)
TAVIX_CHECK_EXPORT(NeroGetCDInfo)
TAVIX_CHECK_EXPORT(NeroImportDataTrack)
TAVIX_CHECK_EXPORT(NeroCreateIsoTrackEx)
TAVIX_CHECK_EXPORT(NeroGetAvailableDrivesEx)
TAVIX_CHECK_EXPORT(NeroOpenDevice)
#undef TAVIX_CHECK_EXPORT
