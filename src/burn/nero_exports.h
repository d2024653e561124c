/*
 * Lists each engine operation once, as X-macro tables, so declarations, forwarding bodies and
 * function-pointer types all expand from the same rows and share one signature. Each includer
 * defines X for the shape it needs and undefines it afterwards. Plain rows carry a fifth column,
 * the result when the engine or export is absent: 0 or null for queries, -1 for most device and
 * option calls, and 1 for the last four rows. Void rows have no result column, and gated rows have
 * hand-written bodies in nero_gates.cpp.
 */
#pragma once

// The sixty operations of the burning-engine interface: name, result, parameters, arguments. The
// binding forwards each by its export name; the engine plugin exports them with C linkage.

#include <cstddef>
#include <cstdint>

#include "burn/nero_records.h"

// Operations that, without an engine or export, give a plain result: X(name, result, parameters,
// arguments, absent result).
#define TAVIX_NERO_PLAIN_EXPORTS(X)                                                                              \
  X(NeroGetLastDriveError, int, (NeroDeviceHandle device), (device), 0)                                          \
  X(NeroGetLastError, char*, (), (), nullptr)                                                                    \
  X(NeroGetErrorLog, char*, (), (), nullptr)                                                                     \
  X(NeroGetLastErrors, char*, (int flags, void* reserved), (flags, reserved), nullptr)                           \
  X(NeroGetAPIVersion, std::uint32_t, (), (), 0)                                                                 \
  X(NeroGetDeviceOption, void*, (NeroDeviceHandle device, int option, void* reserved), (device, option, reserved), \
    nullptr)                                                                                                     \
  X(NeroGetVMSInfo, void*, (NeroDeviceHandle device, int flags), (device, flags), nullptr)                        \
  X(NeroGetDiscImageInfo, void*, (const char* path, void* reserved), (path, reserved), nullptr)                  \
  X(NeroCreateIsoItemOfSize, void*, (std::size_t size), (size), nullptr)                                         \
  X(NeroCopyIsoItem, NeroIsoItem*, (const NeroIsoItem* item), (item), nullptr)                                   \
  X(NeroImportIsoTrackEx, NeroIsoItem*,                                                                          \
    (NeroDeviceHandle device, std::uint32_t track, NeroCdStamp** stamp, std::uint32_t flags),                    \
    (device, track, stamp, flags), nullptr)                                                                      \
  X(NeroWaitForMedia, int, (NeroDeviceHandle device, std::uint32_t mediaMask, std::uint32_t flags, void* reserved), \
    (device, mediaMask, flags, reserved), 0)                                                                     \
  X(NeroSetExpectedAPIVersion, int, (std::uint32_t version), (version), 0)                                       \
  X(NeroCreateFileSystemContainer, void*, (void* reserved), (reserved), nullptr)                                 \
  X(NeroAudioCreateTargetItem, void*, (int type), (type), nullptr)                                               \
  X(NeroAudioCloseItem, int, (void* item), (item), 0)                                                            \
  X(NeroAudioGUIConfigureItem, int, (void** item, void* reserved), (item, reserved), 0)                          \
  X(NeroAudioGetFormatInfo, void*, (void* reserved), (reserved), nullptr)                                        \
  X(NeroGetLocalizedWaitCDTexts, char*, (void* data), (data), nullptr)                                           \
  X(NeroCreateProgress, NeroProgress*, (), (), nullptr)                                                          \
  X(NeroConvertToValidFileSystemName, char*, (const char* name, int fileSystem), (name, fileSystem), nullptr)    \
  X(NeroSetDesiredUDFRevision, int, (int revision), (revision), 0)                                               \
  X(NeroSetDesiredUDFPartitionType, int, (int type), (type), 0)                                                  \
  X(NeroSetOption, int, (int option, void* value), (option, value), -1)                                          \
  X(NeroEstimateTrackSize, int, (NeroIsoTrack * track, std::uint32_t flags, void* reserved),                     \
    (track, flags, reserved), -1)                                                                                \
  X(NeroEjectLoadCD, int, (NeroDeviceHandle device, int eject), (device, eject), -1)                             \
  X(NeroGetCDRWErasingTime, int, (NeroDeviceHandle device, int mode), (device, mode), -1)                        \
  X(NeroEraseCDRW, int, (NeroDeviceHandle device, int mode), (device, mode), -1)                                 \
  X(NeroRegisterDriveStatusCallback, int, (int type, const NeroDriveEntry* drive, void* callback, void* context), \
    (type, drive, callback, context), -1)                                                                        \
  X(NeroUnregisterDriveStatusCallback, int, (int type, const NeroDriveEntry* drive, void* callback, void* context), \
    (type, drive, callback, context), -1)                                                                        \
  X(NeroRegisterDriveChangeCallback, int, (void* callback, void* context), (callback, context), -1)              \
  X(NeroUnregisterDriveChangeCallback, int, (void* callback, void* context), (callback, context), -1)            \
  X(NeroDAE, int, (NeroDeviceHandle device, void* request, NeroProgress* progress), (device, request, progress), 1) \
  X(NeroIsDeviceReady, int, (NeroDeviceHandle device), (device), 1)                                              \
  X(NeroWaitForDeviceReady, int, (NeroDeviceHandle device, NeroProgress* progress), (device, progress), 1)       \
  X(NeroInitImageRecorder, int,                                                                                  \
    (const char* imagePath, std::uint32_t flags, std::uint32_t mediaMask, void* reserved),                       \
    (imagePath, flags, mediaMask, reserved), 1)

// Operations that give nothing: X(name, parameters, arguments).
#define TAVIX_NERO_VOID_EXPORTS(X)                                 \
  X(NeroFreeMem, (void* memory), (memory))                         \
  X(NeroClearErrors, (), ())                                       \
  X(NeroCloseDevice, (NeroDeviceHandle device), (device))          \
  X(NeroFreeIsoItem, (NeroIsoItem * item), (item))                 \
  X(NeroFreeIsoItemTree, (NeroIsoItem * root), (root))             \
  X(NeroFreeCDStamp, (NeroCdStamp * stamp), (stamp))

// Operations with a fallback or a version gate: X(name, result, parameters, arguments).
#define TAVIX_NERO_GATED_EXPORTS(X)                                                                               \
  X(NeroGetAPIVersionEx, int,                                                                                     \
    (std::uint16_t * major, std::uint16_t * minor, std::uint16_t * release, std::uint16_t * build, void* reserved), \
    (major, minor, release, build, reserved))                                                                     \
  X(NeroInit, int, (const NeroSettings* settings, const char* reserved), (settings, reserved))                    \
  X(NeroDone, int, (), ())                                                                                        \
  X(NeroGetAvailableDrives, NeroDriveList*, (), ())                                                                        \
  X(NeroGetAvailableDrivesEx, NeroDriveList*, (std::uint32_t mediaMask, void* reserved), (mediaMask, reserved))   \
  X(NeroUpdateDeviceInfo, int, (const NeroDriveEntry* drive, std::uint32_t mediaMask, void* reserved),           \
    (drive, mediaMask, reserved))                                                                                 \
  X(NeroGetAvailableSpeeds, void*,                                                                                \
    (const NeroDriveEntry* drive, int accessType, std::uint32_t mediaMask, void* reserved),                       \
    (drive, accessType, mediaMask, reserved))                                                                     \
  X(NeroOpenDevice, NeroDeviceHandle, (const NeroDriveEntry* drive), (drive))                                               \
  X(NeroSetDeviceOption, int, (NeroDeviceHandle device, int option, void* value), (device, option, value))        \
  X(NeroGetCDInfo, NeroCdInfo*, (NeroDeviceHandle device, std::uint32_t flags), (device, flags))                  \
  X(NeroBurn, int,                                                                                                \
    (NeroDeviceHandle device, int burnType, void* record, std::uint32_t flags, std::uint32_t speed,               \
     NeroProgress* progress),                                                                                     \
    (device, burnType, record, flags, speed, progress))                                                           \
  X(NeroCreateIsoTrackEx, NeroIsoTrack*, (NeroIsoItem * root, const char* name, std::uint32_t flags),            \
    (root, name, flags))                                                                                          \
  X(NeroFreeIsoTrack, void, (NeroIsoTrack * track), (track))                                                      \
  X(NeroWaitForDisc, int, (NeroDeviceHandle device, std::uint32_t mediaMask, std::uint32_t flags, void* reserved), \
    (device, mediaMask, flags, reserved))                                                                         \
  X(NeroEraseDisc, int, (NeroDeviceHandle device, int mode), (device, mode))                                      \
  X(NeroSetExpectedAPIVersionEx, int,                                                                             \
    (std::uint16_t major, std::uint16_t minor, std::uint16_t release, std::uint16_t build, void* reserved),       \
    (major, minor, release, build, reserved))                                                                     \
  X(NeroGetTypeNameOfMedia, char*, (std::uint32_t mediaMask, const char* delimiter), (mediaMask, delimiter))      \
  X(NeroImportDataTrack, NeroIsoItem*,                                                                            \
    (NeroDeviceHandle device, std::uint32_t track, NeroCdStamp** stamp, NeroImportInfo* info, std::uint32_t flags, \
     int* error, void* reserved),                                                                                 \
    (device, track, stamp, info, flags, error, reserved))

namespace tavix::burn::exports {

// The function-pointer type of each export, by the export's name.
#define TAVIX_NERO_EXPORT_TYPE(name, result, parameters, ...) using name = result(*) parameters;
// The void table has no result column, so it needs its own type macro; the variadic tail of the
// macro above lets it take both four-column gated rows and five-column plain rows.
#define TAVIX_NERO_VOID_EXPORT_TYPE(name, parameters, arguments) using name = void(*) parameters;
// Expanding all three tables gives each operation, gated ones included, an alias such as
// exports::NeroFreeMem = void(*)(void*), which callers pass to EngineExport as the type of the
// looked-up export.
TAVIX_NERO_PLAIN_EXPORTS(TAVIX_NERO_EXPORT_TYPE)
TAVIX_NERO_GATED_EXPORTS(TAVIX_NERO_EXPORT_TYPE)
TAVIX_NERO_VOID_EXPORTS(TAVIX_NERO_VOID_EXPORT_TYPE)
#undef TAVIX_NERO_EXPORT_TYPE
#undef TAVIX_NERO_VOID_EXPORT_TYPE

}  // namespace tavix::burn::exports
