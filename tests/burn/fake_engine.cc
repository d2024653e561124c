// A fake burning engine for the binding's tests. Built once per set of exports (TAVIX_FAKE_*); its
// version and answers are set by the test through FakeState, or, in the variant a test gives to the
// program run as a process (TAVIX_FAKE_PROCESS), by files beside the library.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "burn/nero_records.h"
#include "fake_engine_state.h"

using namespace tavix::burn;

// Exports every entry point with C names and default visibility, so that the binding's dlsym finds
// each one by its plain name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The one state for the whole library: tests reach it through FakeState, and NeroOpenDevice hands
// out its address as the device handle.
FakeEngineState g_state;

// Track objects of both interfaces: operation n answers 1000 + n; 0 destroys.
std::intptr_t Destroy(NeroIsoTrack* self, const std::intptr_t* args) {
  ++g_state.tracksDestroyed;
  if ((args[0] & 1) != 0) delete self;
  return 0;
}
// Index N+1 of a table holds Answer<N+1>, so operation n answers 1000 + n. For example, operation
// 13 answers 1013.
template <int N>
std::intptr_t Answer(NeroIsoTrack*, const std::intptr_t*) {
  return 1000 + N;
}
// One static array per pack of indices. Tracks only point at it and never own it, so no track
// frees it.
template <int... N>
constexpr NeroTrackOperation kOperations[] = {Destroy, Answer<N + 1>...};
// Deduces the pack from the integer_sequence. A sequence 0..count-2 yields Destroy plus count-1
// answers, which makes exactly count operations.
template <int... N>
constexpr const NeroTrackOperation* Table(std::integer_sequence<int, N...>) {
  return kOperations<N...>;
}

bool OldTracks() {
  const std::uint16_t* v = g_state.versionEx;
  return g_state.versionExResult == 0 || (v[0] <= 5 && v[1] <= 5 && v[2] <= 9 && v[3] < 16);
}

// The name is recorded before the hook runs, so a call held by the hook is already listed while it
// waits.
void Called(const char* name) {
  g_state.calls.emplace_back(name);
  if (g_state.callHook != nullptr) g_state.callHook(name);
}

// Counts calls that received a null device handle.
void NoteDevice(NeroDevice* device) {
  if (device == nullptr) ++g_state.nullDeviceCalls;
}

// Walks only the nextItem chain, not subDirFirstItem. It prefers longFileName to fileName and uses
// "" when there is no source path.
std::vector<FakeItem> Items(const NeroIsoItem* item) {
  std::vector<FakeItem> items;
  for (; item != nullptr; item = item->nextItem)
    items.push_back({item->longFileName != nullptr ? item->longFileName : item->fileName,
                     item->sourceFilePath != nullptr ? item->sourceFilePath : "", item->entryTime,
                     item->isDirectory != 0});
  return items;
}

// Finds the folder of the copy actually loaded, for example the engine folder the test installed
// it into. It does this by asking dladdr about a function inside this library.
std::filesystem::path OwnFolder() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&OwnFolder), &info);
  return std::filesystem::path(info.dli_fname).parent_path();
}

#ifdef TAVIX_FAKE_PROCESS
// The burn under way, so a held burn can ask the program whether to stop, as an engine does.
NeroProgress* g_burnProgress = nullptr;
// A held call lasts at most this, as a drive that never answers would not.
constexpr int kHoldBoundMs = 60000;

// One drive with a blank CD. The call that the file "hold" beside the library names is held: the
// engine writes "holding" beside it and goes on once the milliseconds that "hold" may give after the
// name have passed (a drive that takes that long) or, in a burn, once the program asks to abort;
// then it writes "held" with why ("lasted", "aborted").
void HoldNamedCall(const char* name) {
  const std::filesystem::path folder = OwnFolder();
  std::string held;
  std::string lasts;
  // Reads two words. With no "hold" file both stay empty, so no call is held.
  std::ifstream(folder / "hold") >> held >> lasts;
  if (held != name) return;
  std::ofstream(folder / "holding") << name << "\n";
  // "NeroBurn 250" holds for 250 ms. A number over the bound, or no number, holds for 60000 ms.
  const int lastsMs = lasts.empty() ? kHoldBoundMs : std::min(std::atoi(lasts.c_str()), kHoldBoundMs);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lastsMs);
  const char* why = "lasted";
  while (std::chrono::steady_clock::now() < end) {
    // Only a burn sets g_burnProgress, and NeroBurn sets it before Called, so a held NeroBurn can
    // still see an abort.
    if (g_burnProgress != nullptr && g_burnProgress->aborted(g_burnProgress->context) != 0) {
      why = "aborted";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::ofstream(folder / "held") << why << "\n";
}

// Runs when the library loads and gives the process variant its default answers before any call.
const bool g_scripted = [] {
  g_state.oldDriveCount = 1;
  g_state.discMask = kMediaCd;
  g_state.freeBlocks = 100000;
  // The burn asks whether it is to stop after its first percentage.
  g_state.progressScript = {10};
  // Every call recorded through Called passes its name to HoldNamedCall.
  g_state.callHook = HoldNamedCall;
  return true;
}();
#endif

}  // namespace

// Tests look this up with dlsym on the loaded module to read and steer the fake.
FAKE_EXPORT FakeEngineState* FakeState() { return &g_state; }

FAKE_EXPORT std::uint32_t NeroGetAPIVersion() { return g_state.version; }

#ifndef TAVIX_FAKE_NO_VERSION_EX
// All four parts are written even when versionExResult reports failure. A result of 0 also makes
// OldTracks pick the old layout.
FAKE_EXPORT int NeroGetAPIVersionEx(std::uint16_t* a, std::uint16_t* b, std::uint16_t* c, std::uint16_t* d, void*) {
  *a = g_state.versionEx[0];
  *b = g_state.versionEx[1];
  *c = g_state.versionEx[2];
  *d = g_state.versionEx[3];
  return g_state.versionExResult;
}
#endif

#ifndef TAVIX_FAKE_NO_EXPECTED_EX
FAKE_EXPORT int NeroSetExpectedAPIVersionEx(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, void*) {
#ifdef TAVIX_FAKE_REFUSES
  // The refusing variant declines every expected version.
  return 0;
#else
  return 1;
#endif
}
#endif

// Records the requested version and always accepts it.
FAKE_EXPORT int NeroSetExpectedAPIVersion(std::uint32_t version) {
  g_state.expectedVersion = version;
  return 1;
}

FAKE_EXPORT int NeroDone() {
  ++g_state.doneCalls;
  Called("NeroDone");
  return g_state.doneResult;
}

// Copies the settings record so a test can inspect it after the call. The strings inside it are
// still the caller's.
FAKE_EXPORT int NeroInit(const NeroSettings* settings, const char*) {
  Called("NeroInit");
  if (settings != nullptr) g_state.settings = *settings;
  return g_state.initResult;
}

FAKE_EXPORT void NeroClearErrors() { Called("NeroClearErrors"); }
FAKE_EXPORT char* NeroGetErrorLog() {
  Called("NeroGetErrorLog");
  // Allocated with strdup, so the caller must release it with NeroFreeMem, which is free.
  return strdup("log");
}
FAKE_EXPORT char* NeroGetLastError() {
  Called("NeroGetLastError");
  // An empty lastError makes this return null, which the tests' Taken turns into "".
  return g_state.lastError.empty() ? nullptr : strdup(g_state.lastError.c_str());
}
FAKE_EXPORT char* NeroGetLocalizedWaitCDTexts(void*) {
  ++g_state.waitTextsAsked;
  return strdup("insert a disc");
}

// Zero-filled, so every field the caller leaves unset, such as nextItem, is null.
FAKE_EXPORT void* NeroCreateIsoItemOfSize(std::size_t size) { return std::calloc(1, size); }
FAKE_EXPORT void NeroFreeMem(void* memory) { std::free(memory); }

// Old engines list drives in the old layout, behind the same pointer type.
FAKE_EXPORT NeroDriveList* NeroGetAvailableDrives() {
  const int count = g_state.oldDriveCount;
  // Versions below 5555 get the old layout: a 4-byte count followed by old-size entries.
  if (g_state.version < 5555) {
    auto* list = static_cast<NeroOldDriveList*>(std::calloc(1, 4 + sizeof(NeroOldDriveEntry) * count));
    list->count = count;
    for (int i = 0; i < count; ++i) {
      // Fills all 32 bytes with no terminator, so a reader must stop at the field's width.
      std::memcpy(list->entries[i].deviceName, "OLD DRIVE NAME THAT FILLS ALL 32", 32);
      list->entries[i].readSpeeds.count = 2;
      list->entries[i].readSpeeds.multiples[0] = 4;
      list->entries[i].readSpeeds.multiples[1] = 8;
      list->entries[i].deviceId = i;
    }
    return reinterpret_cast<NeroDriveList*>(list);
  }
  const bool named = !g_state.driveNames.empty();
  // Named drives take precedence; otherwise oldDriveCount entries are all called "NEW DRIVE".
  const int listed = named ? static_cast<int>(g_state.driveNames.size()) : count;
  auto* list = static_cast<NeroDriveList*>(std::calloc(1, 4 + sizeof(NeroDriveEntry) * listed));
  list->count = listed;
  for (int i = 0; i < listed; ++i) {
    std::strncpy(list->entries[i].deviceName, named ? g_state.driveNames[i].c_str() : "NEW DRIVE", 63);
    list->entries[i].deviceId = i;
  }
  return list;
}

FAKE_EXPORT NeroDriveList* NeroGetAvailableDrivesEx(std::uint32_t mask, void*) {
  g_state.receivedMask = mask;
  Called("NeroGetAvailableDrivesEx");
  // No list at all, as opposed to an empty one.
  if (g_state.noDriveList) return nullptr;
  // Set to 0 when a DVDR.DLL lies beside the library, and to 1 otherwise.
  g_state.drivesRenamedAway = std::filesystem::exists(OwnFolder() / "DVDR.DLL") ? 0 : 1;
  return NeroGetAvailableDrives();
}

FAKE_EXPORT NeroDevice* NeroOpenDevice(const NeroDriveEntry* entry) {
  // Copies the entry's full width for the layout in use: 360 bytes for the old layout and 1720 for
  // the new.
  std::memcpy(g_state.openedEntry, entry, g_state.version < 5555 ? 360 : 1720);
  Called("NeroOpenDevice");
  if (g_state.openFails) return nullptr;
  // Each open counts up and each close with a non-null handle counts down, so any nonzero count
  // left over shows a handle that was never closed.
  ++g_state.openDevices;
  return reinterpret_cast<NeroDevice*>(&g_state);
}

FAKE_EXPORT void NeroCloseDevice(NeroDevice* device) {
  Called("NeroCloseDevice");
  NoteDevice(device);
  if (device != nullptr) --g_state.openDevices;
}

FAKE_EXPORT int NeroSetDeviceOption(NeroDevice*, int, void* value) {
  // Reads the value as a 32-bit integer and always reports success.
  g_state.optionValue = *static_cast<std::int32_t*>(value);
  return 0;
}

FAKE_EXPORT NeroCdInfo* NeroGetCDInfo(NeroDevice* device, std::uint32_t) {
  Called("NeroGetCDInfo");
  NoteDevice(device);
  if (g_state.noDiscInfo) return nullptr;
  // Allocated with calloc, so the caller frees it with NeroFreeMem.
  auto* info = static_cast<NeroCdInfo*>(std::calloc(1, sizeof(NeroCdInfo)));
  info->mediaMask = g_state.discMask;
  info->freeBlocks = g_state.freeBlocks;
  info->trackCount = g_state.trackCount;
  return info;
}

FAKE_EXPORT NeroIsoItem* NeroImportDataTrack(NeroDevice* device, std::uint32_t track, NeroCdStamp** stamp,
                                             NeroImportInfo* info, std::uint32_t, int* error, void*) {
  Called("NeroImportDataTrack");
  NoteDevice(device);
  g_state.importedTrack = track;
  // The error is set before any items are built, so a nonzero importError still returns the
  // scripted items.
  if (error != nullptr) *error = g_state.importError;
  if (info != nullptr) info->engineData = std::malloc(16);
  NeroIsoItem* first = nullptr;
  // Appending through the last link keeps the items in the order of discItems.
  NeroIsoItem** link = &first;
  for (const FakeItem& disc : g_state.discItems) {
    auto* item = static_cast<NeroIsoItem*>(std::calloc(1, sizeof(NeroIsoItem)));
    item->longFileName = strdup(disc.name.c_str());
    item->entryTime = disc.time;
    item->isDirectory = disc.isDirectory ? 1 : 0;
    *link = item;
    link = &item->nextItem;
  }
  if (stamp != nullptr) {
    *stamp = static_cast<NeroCdStamp*>(std::malloc(8));
    // Paired with NeroFreeCDStamp, so a nonzero stampsAlive at the end shows a stamp that was
    // never freed.
    ++g_state.stampsAlive;
  }
  return first;
}

FAKE_EXPORT void NeroFreeCDStamp(NeroCdStamp* stamp) {
  if (stamp != nullptr) --g_state.stampsAlive;
  std::free(stamp);
}

FAKE_EXPORT void NeroFreeIsoItemTree(NeroIsoItem* item) {
  while (item != nullptr) {
    NeroIsoItem* next = item->nextItem;
    // Frees the subdirectories before their parent, but not the name strings; callers free those
    // first, as the plugin test's Burn does.
    NeroFreeIsoItemTree(item->subDirFirstItem);
    std::free(item);
    item = next;
  }
}

FAKE_EXPORT int NeroBurn(NeroDevice* device, int type, void* record, std::uint32_t flags, std::uint32_t speed,
                         NeroProgress* progress) {
#ifdef TAVIX_FAKE_PROCESS
  g_burnProgress = progress;
#endif
  Called("NeroBurn");
  NoteDevice(device);
  g_state.burnFlags = flags;
  g_state.burnSpeed = speed;
  // Only type 0 is read as a NeroBurnRecord.
  if (type == 0) {
    auto* r = static_cast<NeroBurnRecord*>(record);
    g_state.receivedMask = r->mediaMask;
    g_state.burnTrack = r->track;
    g_state.burnHadStamp = r->stamp != nullptr;
    const std::intptr_t none[8] = {};
    // Calling operation 13 on the received track shows which table it carries, provided the table
    // has at least 14 operations.
    g_state.burnTrackOperation13 = r->track != nullptr ? r->track->operations[13](r->track, none) : 0;
  }
  if (progress != nullptr) {
    // Each scripted percent is reported and then abort is asked. A yes returns kBurnAborted at
    // once, and otherwise burnResult is returned after the last report.
    for (std::uint32_t percent : g_state.progressScript) {
      progress->progress(progress->context, percent);
      if (progress->aborted(progress->context) != 0) return kBurnAborted;
    }
  }
  return g_state.burnResult;
}

FAKE_EXPORT NeroIsoTrack* NeroCreateIsoTrackEx(NeroIsoItem* root, const char* name, std::uint32_t flags) {
  Called("NeroCreateIsoTrackEx");
  // Records the items and flags even when creation is set to fail.
  g_state.trackItems = Items(root);
  g_state.trackFlags = flags;
  // With flag 0x80, name points at 20 raw bytes of arguments rather than a string.
  if ((flags & 0x80) != 0) std::memcpy(g_state.trackArgs, name, 20);
  else g_state.trackName = name != nullptr ? name : "";
  if (g_state.createFails) return nullptr;
  ++g_state.tracksCreated;
  if (OldTracks()) return new NeroIsoTrack{Table(std::make_integer_sequence<int, kOldTrackOperationCount - 1>{})};
  return new NeroIsoTrack{Table(std::make_integer_sequence<int, kTrackOperationCount - 1>{})};
}

FAKE_EXPORT void NeroFreeIsoTrack(NeroIsoTrack* track) {
  const std::intptr_t freeIt[8] = {1};
  // Null is ignored. Otherwise operation 0 with {1} counts the track and deletes it.
  if (track != nullptr) track->operations[0](track, freeIt);
}
