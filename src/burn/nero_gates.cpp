// The engine operations with a fallback for a missing export or an adaptation for older engines.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "burn/drive_entry_convert.h"
#include "burn/engine_module.h"
#include "burn/iso_track_wrappers.h"
#include "burn/nero_api.h"
#include "burn/nero_version.h"

namespace tavix::burn {
namespace {

// Shorthand for EngineExport; callers treat a null result as a missing engine or export.
template <typename Fn>
Fn Export(const char* name) {
  return EngineExport<Fn>(name);
}

// Newer than the version part by part in at least one part (the track gates' test).
bool AnyPartAbove(const std::optional<NeroVersion>& v, NeroVersion limit) {
  return v && (v->major > limit.major || v->minor > limit.minor || v->release > limit.release ||
               v->build > limit.build);
}

// The burn record's media mask by burn type, or none for types without one.
std::uint32_t* BurnMask(int burnType, void* record) {
  // Each burn-record type keeps its media mask at its own place, so the cast must match burnType;
  // a type missing here leaves the mask unadapted.
  switch (burnType) {
    case kBurnIso:
      return &static_cast<NeroBurnRecord*>(record)->mediaMask;
    case kBurnType3:
      return &static_cast<NeroBurnRecordType3*>(record)->mediaMask;
    case kBurnType4:
      return &static_cast<NeroBurnRecordType4*>(record)->mediaMask;
    case kBurnType1001:
      return &static_cast<NeroBurnRecordType1001*>(record)->mediaMask;
    default:
      return nullptr;
  }
}

// Only these record types carry a track pointer that older engines may need wrapped; other types
// give null and get no adapter.
NeroIsoTrack** BurnTrack(int burnType, void* record) {
  if (burnType == kBurnIso || burnType == kBurnIsoAudio) return &static_cast<NeroBurnRecord*>(record)->track;
  if (burnType == kBurnType3) return &static_cast<NeroBurnRecordType3*>(record)->track;
  return nullptr;
}

// The engine's "DVDR.DLL" hidden under another name while an object of this type lives.
class HiddenDvdLibrary {
 public:
  HiddenDvdLibrary() {
    // The folder is cut to 246 characters so each path, with its 10-character suffix, stays within
    // 256.
    const std::string folder = NeroApiFolder().substr(0, 246);
    shown_ = folder + "/DVDR.DLL";
    hidden_ = folder + "/DVDR._DLL";
    std::error_code ignored;
    // Failures are ignored: when the file is absent or cannot be renamed, the engine call proceeds
    // anyway.
    std::filesystem::rename(shown_, hidden_, ignored);
  }
  // Renames back unconditionally; when the hiding rename failed, this rename fails too and is
  // ignored.
  ~HiddenDvdLibrary() {
    std::error_code ignored;
    std::filesystem::rename(hidden_, shown_, ignored);
  }
  HiddenDvdLibrary(const HiddenDvdLibrary&) = delete;
  HiddenDvdLibrary& operator=(const HiddenDvdLibrary&) = delete;

 private:
  std::string shown_;
  std::string hidden_;
};

// The size of the record passed in place of the name when flag 0x80 is set.
constexpr std::size_t kIsoTrackArgsBytes = 20;

}  // namespace

int NeroGetAPIVersionEx(std::uint16_t* major, std::uint16_t* minor, std::uint16_t* release, std::uint16_t* build,
                        void* reserved) {
  if (auto engine = Export<exports::NeroGetAPIVersionEx>("NeroGetAPIVersionEx"))
    return engine(major, minor, release, build, reserved);
  // Fallback: the single-number version is split into decimal digits, so 5564 gives major 5, minor
  // 5, release 6, build 4; a zero version means no engine and leaves the outputs untouched.
  const std::uint32_t version = NeroGetAPIVersion();
  if (version == 0) return 0;
  const auto digit = [version](std::uint32_t scale) { return static_cast<std::uint16_t>(version / scale % 10); };
  if (major != nullptr) *major = digit(1000);
  if (minor != nullptr) *minor = digit(100);
  if (release != nullptr) *release = digit(10);
  if (build != nullptr) *build = digit(1);
  return 1;
}

// Without the export, initialisation counts as returning 1.
int NeroInit(const NeroSettings* settings, const char* reserved) {
  if (auto engine = Export<exports::NeroInit>("NeroInit")) return engine(settings, reserved);
  return 1;
}

int NeroDone() {
  auto engine = Export<exports::NeroDone>("NeroDone");
  if (engine == nullptr) return 1;
  // These engines fail when their own clean-up runs.
  const std::uint32_t version = NeroGetAPIVersion();
  // The export is looked up before the version is read, so a missing NeroDone also returns 1
  // without a version query.
  if (version >= 5564 && version <= 5566) return 1;
  return engine();
}

NeroDriveList* NeroGetAvailableDrives() {
  auto engine = Export<exports::NeroGetAvailableDrives>("NeroGetAvailableDrives");
  if (engine == nullptr) return nullptr;
  NeroDriveList* list = engine();
  // Engines below 5555 return the old drive-list layout, which is converted into the current one;
  // a null list is returned as is.
  if (NeroGetAPIVersion() >= 5555 || list == nullptr) return list;
  auto* old = reinterpret_cast<NeroOldDriveList*>(list);
  NeroDriveList* converted = ConvertOldDriveList(old);
  // Nobody else holds the engine's own list once it is converted.
  NeroFreeMem(old);
  return converted;
}

NeroDriveList* NeroGetAvailableDrivesEx(std::uint32_t mediaMask, void* reserved) {
  const std::uint32_t mask = AdaptMediaTypeMask(mediaMask, MaskDirection::kTowardEngine);
  auto engine = Export<exports::NeroGetAvailableDrivesEx>("NeroGetAvailableDrivesEx");
  // The mask is adapted before the fallback test, so the plain drive list is used only when the
  // adapted mask equals kMediaCd alone.
  if (engine == nullptr) return mask == kMediaCd ? NeroGetAvailableDrives() : nullptr;
  if (NeroGetAPIVersion() != 5564) return engine(mask, reserved);
  // For engine 5564 the library stays hidden until the call returns, because the destructor runs
  // after the return value is produced.
  const HiddenDvdLibrary hidden;
  return engine(mask, reserved);
}

int NeroUpdateDeviceInfo(const NeroDriveEntry* drive, std::uint32_t mediaMask, void* reserved) {
  auto engine = Export<exports::NeroUpdateDeviceInfo>("NeroUpdateDeviceInfo");
  if (engine == nullptr) return 1;
  // Only the mask is rewritten toward the engine's form; drive and reserved pass through
  // unchanged.
  return engine(drive, AdaptMediaTypeMask(mediaMask, MaskDirection::kTowardEngine), reserved);
}

void* NeroGetAvailableSpeeds(const NeroDriveEntry* drive, int accessType, std::uint32_t mediaMask, void* reserved) {
  auto engine = Export<exports::NeroGetAvailableSpeeds>("NeroGetAvailableSpeeds");
  if (engine == nullptr) return nullptr;
  return engine(drive, accessType, AdaptMediaTypeMask(mediaMask, MaskDirection::kTowardEngine), reserved);
}

NeroDeviceHandle NeroOpenDevice(const NeroDriveEntry* drive) {
  auto engine = Export<exports::NeroOpenDevice>("NeroOpenDevice");
  if (engine == nullptr) return nullptr;
  if (NeroGetAPIVersion() >= 5555) return engine(drive);
  // Older engines take the old entry layout; the temporary copy is released with std::free right
  // after the call, so MakeOldDriveInfo must allocate with the malloc family.
  NeroOldDriveEntry* old = MakeOldDriveInfo(drive);
  NeroDeviceHandle device = engine(reinterpret_cast<const NeroDriveEntry*>(old));
  std::free(old);
  return device;
}

int NeroSetDeviceOption(NeroDeviceHandle device, int option, void* value) {
  auto engine = Export<exports::NeroSetDeviceOption>("NeroSetDeviceOption");
  if (engine == nullptr) return -1;
  if ((option == 0 || option == 2) && value != nullptr && *static_cast<std::int32_t*>(value) == 3) {
    const std::optional<NeroVersion> v = EngineVersion();
    // That engine takes 1 where the others take 3.
    if (v && v->major == 6 && v->minor == 6 && v->release == 0 && v->build == 0) *static_cast<std::int32_t*>(value) = 1;
  }
  return engine(device, option, value);
}

NeroCdInfo* NeroGetCDInfo(NeroDeviceHandle device, std::uint32_t flags) {
  auto engine = Export<exports::NeroGetCDInfo>("NeroGetCDInfo");
  if (engine == nullptr) return nullptr;
  NeroCdInfo* info = engine(device, flags);
  // The returned record's mask is converted from the engine's form in place, before the caller
  // sees it.
  if (info != nullptr) info->mediaMask = AdaptMediaTypeMask(info->mediaMask, MaskDirection::kFromEngine);
  return info;
}

int NeroBurn(NeroDeviceHandle device, int burnType, void* record, std::uint32_t flags, std::uint32_t speed,
             NeroProgress* progress) {
  auto engine = Export<exports::NeroBurn>("NeroBurn");
  if (engine == nullptr) return 1;
  const std::optional<NeroVersion> version = EngineVersion();
  if (record != nullptr && OlderThan(version, {6, 3, 0, 5}))
    if (std::uint32_t* mask = BurnMask(burnType, record))
      *mask = AdaptMediaTypeMask(*mask, MaskDirection::kTowardEngine);
  NeroIsoTrack** slot = record != nullptr ? BurnTrack(burnType, record) : nullptr;
  NeroIsoTrack* replaced = nullptr;
  NeroIsoTrack* adapter = nullptr;
  if (slot != nullptr && *slot != nullptr && OlderThan(version, {5, 5, 9, 16})) {
    adapter = CIsoTrackWrapperOld::Create(*slot, false);
    if (adapter != nullptr) {
      replaced = *slot;
      *slot = adapter;
    }
  }
  const int result = engine(device, burnType, record, flags, speed, progress);
  if (adapter != nullptr) {
    // Deleting the non-owning adapter leaves the caller's track alive, and the slot gets the
    // original pointer back so the record is unchanged after the call.
    DeleteIsoTrackObject(adapter);
    *slot = replaced;
  }
  return result;
}

NeroIsoTrack* NeroCreateIsoTrackEx(NeroIsoItem* root, const char* name, std::uint32_t flags) {
  auto engine = Export<exports::NeroCreateIsoTrackEx>("NeroCreateIsoTrackEx");
  if (engine == nullptr) return nullptr;
  const std::optional<NeroVersion> version = EngineVersion();
  // An unknown version gives false here, so both adaptations below apply when the engine version
  // cannot be read.
  if (AnyPartAbove(version, {5, 5, 9, 25})) return engine(root, name, flags);
  // With bit 0x80 the name argument is a 20-byte record whose first word these engines do not know.
  char* copy = nullptr;
  if ((flags & 0x80) != 0 && name != nullptr) {
    copy = static_cast<char*>(std::malloc(kIsoTrackArgsBytes));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, name, kIsoTrackArgsBytes);
    // Copies the 20-byte record and zeroes its first 4 bytes; an allocation failure returns null
    // before the engine is called.
    std::memset(copy, 0, 4);
  }
  NeroIsoTrack* track = engine(root, copy != nullptr ? copy : name, flags);
  std::free(copy);
  if (track == nullptr || AnyPartAbove(version, {5, 5, 9, 15})) return track;
  NeroIsoTrack* adapter = CIsoTrackWrapperNew::Create(track);
  if (adapter == nullptr) DeleteIsoTrackObject(track);
  return adapter;
}

void NeroFreeIsoTrack(NeroIsoTrack* track) {
  auto engine = Export<exports::NeroFreeIsoTrack>("NeroFreeIsoTrack");
  if (engine == nullptr) return;
  if (track != nullptr && OlderThan(EngineVersion(), {5, 5, 9, 16})) {
    // The engine's release of the adapter releases the track with it.
    if (NeroIsoTrack* adapter = CIsoTrackWrapperOld::Create(track, true)) track = adapter;
  }
  engine(track);
}

int NeroWaitForDisc(NeroDeviceHandle device, std::uint32_t mediaMask, std::uint32_t flags, void* reserved) {
  if (auto engine = Export<exports::NeroWaitForDisc>("NeroWaitForDisc")) return engine(device, mediaMask, flags, reserved);
  // Fallback passes the mask unadapted, and gives 0 when the engine is missing too.
  return NeroWaitForMedia(device, mediaMask, flags, reserved);
}

int NeroEraseDisc(NeroDeviceHandle device, int mode) {
  if (auto engine = Export<exports::NeroEraseDisc>("NeroEraseDisc")) return engine(device, mode);
  // Fallback gives -1 when the engine is missing as well.
  return NeroEraseCDRW(device, mode);
}

int NeroSetExpectedAPIVersionEx(std::uint16_t major, std::uint16_t minor, std::uint16_t release, std::uint16_t build,
                                void* reserved) {
  if (auto engine = Export<exports::NeroSetExpectedAPIVersionEx>("NeroSetExpectedAPIVersionEx"))
    return engine(major, minor, release, build, reserved);
  const auto part = [](std::uint16_t value) { return std::min<std::uint32_t>(value, 9); };
  return NeroSetExpectedAPIVersion(1000 * part(major) + 100 * part(minor) + 10 * part(release) + part(build));
}

char* NeroGetTypeNameOfMedia(std::uint32_t mediaMask, const char* delimiter) {
  if (auto engine = Export<exports::NeroGetTypeNameOfMedia>("NeroGetTypeNameOfMedia"))
    return engine(mediaMask, delimiter);
  static constexpr char kName[] = "CD-R/RW";
  // The name is allocated through the engine, 8 bytes with the terminator, so the caller frees it
  // like an engine string; without an engine the result is null.
  auto* text = static_cast<char*>(NeroCreateIsoItemOfSize(sizeof kName));
  if (text != nullptr) std::memcpy(text, kName, sizeof kName);
  return text;
}

NeroIsoItem* NeroImportDataTrack(NeroDeviceHandle device, std::uint32_t track, NeroCdStamp** stamp,
                                 NeroImportInfo* info, std::uint32_t flags, int* error, void* reserved) {
  if (auto engine = Export<exports::NeroImportDataTrack>("NeroImportDataTrack"))
    return engine(device, track, stamp, info, flags, error, reserved);
  NeroIsoItem* root = NeroImportIsoTrackEx(device, track, stamp, flags);
  // The fallback reports only success or failure: 1 when no root was imported, else 0; info and
  // reserved are not used.
  if (error != nullptr) *error = root == nullptr ? 1 : 0;
  return root;
}

}  // namespace tavix::burn
