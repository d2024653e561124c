#pragma once

// The records, callbacks and objects that cross the burning-engine interface. Numbers keep the
// engine's widths; where the engine put pointers into 32-bit words the records hold named pointer
// fields instead. The drive entries carry no pointers and keep their byte layout exactly.

#include <cstddef>
#include <cstdint>

namespace tavix::burn {

// Media-type masks: the system asks for CD or any DVD; older engines name the DVD set differently.
inline constexpr std::uint32_t kMediaCd = 0x1;
inline constexpr std::uint32_t kMediaDvdAny = 0xC001C;
inline constexpr std::uint32_t kMediaDvdBefore6305 = 0x1C;
inline constexpr std::uint32_t kMediaDvdBefore60010 = 0xC;

extern "C" {

using NeroIdleCallback = int (*)(void* context);
using NeroUserDialogCallback = int (*)(void* context, int request, void* data);
using NeroProgressCallback = int (*)(void* context, std::uint32_t percent);
using NeroAbortedCallback = int (*)(void* context);
using NeroAddLogLineCallback = void (*)(void* context, int type, const char* text);
using NeroSetPhaseCallback = void (*)(void* context, const char* text);

struct NeroSettings {
  const char* engineFilesPath;
  const char* vendor;
  const char* software;
  const char* languageFile;
  NeroIdleCallback idle;
  void* idleContext;
  NeroUserDialogCallback userDialog;
  void* userDialogContext;
};

struct NeroProgress {
  NeroProgressCallback progress;
  NeroAbortedCallback aborted;
  NeroAddLogLineCallback addLogLine;
  NeroSetPhaseCallback setPhase;
  void* context;
  std::uint32_t reserved[3];
};

// Opaque engine objects.
struct NeroDevice;
struct NeroCdStamp;
using NeroDeviceHandle = NeroDevice*;

// ISO-track objects: a table of operations by number, then the object's own data. Operation 0 is the
// destructor (args[0] holds the flags; 1 frees the object). Every operation takes up to eight
// word-sized arguments and keeps them, and its result, when it is forwarded.
struct NeroIsoTrack;
using NeroTrackOperation = std::intptr_t (*)(NeroIsoTrack* self, const std::intptr_t* args);
inline constexpr int kTrackOperationCount = 30;
inline constexpr int kOldTrackOperationCount = 20;
inline constexpr int kTrackArgumentCount = 8;
struct NeroIsoTrack {
  const NeroTrackOperation* operations;
};

// Burn records by burn type; the binding adapts each type's media mask.
struct NeroBurnRecord {  // burn types 0 and 1
  std::uint32_t reserved0;
  std::uint32_t reserved4;
  NeroIsoTrack* track;
  std::uint32_t reserved12;
  NeroCdStamp* stamp;
  std::uint32_t trackCount;
  std::uint32_t mediaMask;
  std::uint8_t reserved28[928];
};
struct NeroBurnRecordType3 {
  std::uint32_t reserved0[3];
  NeroIsoTrack* track;
  std::uint32_t reserved16[5];
  std::uint32_t mediaMask;
};
struct NeroBurnRecordType4 {
  std::uint32_t reserved0[2];
  std::uint32_t mediaMask;
};
struct NeroBurnRecordType1001 {
  std::uint32_t reserved0[3];
  std::uint32_t mediaMask;
};

inline constexpr int kBurnIso = 0;
inline constexpr int kBurnIsoAudio = 1;
inline constexpr int kBurnType3 = 3;
inline constexpr int kBurnType4 = 4;
inline constexpr int kBurnType1001 = 1001;

// Burn flags and results the system uses.
inline constexpr std::uint32_t kBurnCloseDisc = 4;
inline constexpr std::uint32_t kBurnKeepOpen = 20;
inline constexpr int kBurnOk = 0;
inline constexpr int kBurnUnknownFormat = 1;
inline constexpr int kBurnInvalidDrive = 2;
inline constexpr int kBurnFailed = 3;
inline constexpr int kBurnNotAllowed = 4;
inline constexpr int kBurnDriveNotAllowed = 5;
inline constexpr int kBurnAborted = 6;

// Disc information, engine storage freed with NeroFreeMem.
struct NeroCdInfo {
  std::uint32_t freeBlocks;  // of 2048 bytes
  std::uint8_t reserved4[148];
  std::uint32_t mediaMask;  // 0 no disc
  std::uint8_t reserved156[116];
  std::uint32_t trackCount;
  std::uint8_t reserved276[236];
};
static_assert(offsetof(NeroCdInfo, mediaMask) == 152 && offsetof(NeroCdInfo, trackCount) == 272);

// A file or directory of an ISO track. Names and source paths are on the system's heap (malloc);
// items with isReference set own no text.
struct NeroIsoItem {
  char fileName[252];  // used when longFileName is null
  char* longFileName;
  std::int32_t isDirectory;
  std::int32_t isReference;
  std::uint8_t reserved264[252];
  char* sourceFilePath;
  NeroIsoItem* subDirFirstItem;
  NeroIsoItem* nextItem;
  std::int64_t entryTime;  // seconds since the epoch; 0 when not set
  std::uint8_t reserved560[52];
  std::uint32_t reserved588;
};

struct NeroImportInfo {
  std::uint32_t size;  // sizeof(NeroImportInfo)
  void* engineData;    // freed with NeroFreeMem when set
};

// Drive entries, byte layout kept: the current one of 1720 bytes, the old one of 360.
struct NeroSpeedList {
  std::uint32_t count;
  std::uint32_t baseSpeed;  // always 150
  std::uint32_t kilobytesPerSecond[64];
  std::uint32_t multiples[64];
  std::uint32_t reserved[32];
};
struct NeroDriveEntry {
  char deviceName[64];
  char hostAdapterName[8];
  std::uint32_t hostAdapterNumber;
  std::uint32_t deviceId;
  std::uint32_t deviceType;
  std::uint8_t driveLetter;
  std::uint8_t padding85[3];
  std::uint32_t capabilities;
  NeroSpeedList readSpeeds;
  NeroSpeedList writeSpeeds;
  std::uint32_t driveBufferKilobytes;
  char firmwareText[64];
  std::uint32_t mediaSupport;
  std::uint8_t reserved1460[260];
};
static_assert(sizeof(NeroDriveEntry) == 1720 && offsetof(NeroDriveEntry, readSpeeds) == 92 &&
              offsetof(NeroDriveEntry, writeSpeeds) == 740 && offsetof(NeroDriveEntry, firmwareText) == 1392 &&
              offsetof(NeroDriveEntry, mediaSupport) == 1456);

struct NeroOldSpeedList {
  std::uint32_t count;
  std::uint32_t multiples[20];  // of 150 kilobytes per second
};
struct NeroOldDriveEntry {
  char deviceName[32];
  char hostAdapterName[8];
  std::uint32_t hostAdapterNumber;
  std::uint32_t deviceId;
  std::uint32_t deviceType;
  std::uint8_t driveLetter;
  std::uint8_t padding53[3];
  std::uint32_t capabilities;
  NeroOldSpeedList readSpeeds;
  NeroOldSpeedList writeSpeeds;
  std::uint32_t driveBufferKilobytes;
  char firmwareText[32];
  std::uint32_t mediaSupport;
  std::uint8_t reserved268[92];
};
static_assert(sizeof(NeroOldDriveEntry) == 360 && offsetof(NeroOldDriveEntry, readSpeeds) == 60 &&
              offsetof(NeroOldDriveEntry, writeSpeeds) == 144 && offsetof(NeroOldDriveEntry, firmwareText) == 232 &&
              offsetof(NeroOldDriveEntry, mediaSupport) == 264);

// A drive list: a count, then that many entries.
struct NeroDriveList {
  std::uint32_t count;
  NeroDriveEntry entries[1];
};
struct NeroOldDriveList {
  std::uint32_t count;
  NeroOldDriveEntry entries[1];
};
static_assert(offsetof(NeroDriveList, entries) == 4 && offsetof(NeroOldDriveList, entries) == 4);

}  // extern "C"

}  // namespace tavix::burn
