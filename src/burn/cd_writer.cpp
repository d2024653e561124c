/*
 * Burns a backup file as an ISO track through the burning engine, and on request the installer
 * from the program folder too, keeping what the disc already holds. Init loads and starts the
 * engine once and refreshes the drive list on every call. CheckDisc then opens the chosen drive to
 * vet the extension, the media, the free space and name clashes with the last session. WriteCD
 * opens the drive again, builds the new items, merges the imported session into them and burns,
 * while the engine's static callbacks reach the writer through the `this` passed in its settings
 * and progress records.
 */
#include "burn/cd_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "burn/iso_name.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"
#include "platform/thread.h"
#include "settings/trace_log.h"

using namespace tavix::burn;  // NOLINT: the engine's records and operations

// Atomic because Init stores it on one thread and the burn reads it on another.
std::atomic<CDWriteProgressFunction> g_pfnCDWriteProgress{nullptr};
std::atomic<BOOL> f_WriteCdAppendPlayer{0};

namespace {

constexpr char kInstallerName[] = "Videoplayer_setup.exe";
constexpr char kImageRecorder[] = "Image Recorder";
constexpr char kVolumeName[] = "LMBackup";
constexpr std::uint32_t kIsoTrackFlags = 0xB;
constexpr std::uint32_t kMediaNone = 0;
constexpr std::uint32_t kMediaNotWritable = 0x400;
// Reserve on the disc beyond the files.
constexpr std::uint64_t kSpareBytes = 4096;
// Free space is free blocks times this: 1000 free blocks give 2,048,000 bytes.
constexpr std::uint64_t kBlockBytes = 2048;

constexpr char kNoEngine[] = "No burning engine was found.";
constexpr char kSameName[] = "FileName is tha same as other existed file,please modify it";
constexpr char kNoDisc[] = "NO DISC";
constexpr char kCannotOpenFile[] = "Could not open file: %s.";

// Request codes of the engine's user dialog and their answers.
struct DialogAnswer {
  int request;
  int answer;
};
// Consulted by UserDialogCallback only after its two special requests; a request not listed is
// answered with 0.
constexpr DialogAnswer kDialogAnswers[] = {{2, 5}, {7, 5}, {12, 5}, {6, 3}, {13, 1}, {10, 0}, {11, 0}, {14, 0}};
constexpr int kRequestWaitCdTexts = 15;
constexpr int kRequestImageFile = 20;
constexpr int kAnswerNoImageFile = 21;

// Indexed by the import error code in WriteCD; codes above 5 fall back to entry 0.
constexpr const char* kImportErrors[] = {"an unknown error", "a generic error",     "a drive error",
                                         "a read error",     "a filesystem error", "an invalid track number"};

// Indexed by the burn result; entry 0 is never read, since only results 1 to 7 index the table and
// any other failure shows kBurnUnknownError.
constexpr const char* kBurnResults[] = {
    nullptr,
    "Write CD Error : unknown CD format",
    "Write CD Error : invalid drive",
    "Write CD Error : burn failed",
    "Write CD Error : function not allowed",
    "Write CD Error : drive not allowed",
    "Write CD Error : user aborted",
    "Write CD Error : bad message file",
};
constexpr char kBurnUnknownError[] = "Write CD Error : unknown error";

// Disc media bits that count as DVD.
constexpr std::uint32_t kDvdBits = 0x2 | 0x4 | 0x8 | 0x10 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x40000 | 0x80000;

void Message(std::string_view text) { tavix::platform::showMessageBox(text); }

// Also used for failures the user is never shown, such as WriteCD before Init.
void TraceBurnFailure(const std::string& source, std::string_view reason) {
  WriteTraceLog("Disc writing failed: " + source + ": " + std::string(reason));
}

// The engine's own words for its last failure, such as the system's reason for a refused write.
std::string EngineReason() {
  char* text = NeroGetLastError();
  if (text == nullptr) return {};
  // Wrapped for appending to a message: a text "x" gives " (x)" and an empty text gives nothing;
  // the engine's copy is freed either way.
  std::string reason = *text != '\0' ? std::string(" (") + text + ")" : std::string();
  NeroFreeMem(text);
  return reason;
}

// Replaces the first "%s" once and literally, so a path holding "%" is shown as it stands; every
// format passed here holds a "%s".
std::string Formatted(const char* format, const std::string& text) {
  const std::string_view f(format);
  const std::size_t at = f.find("%s");
  return std::string(f.substr(0, at)) + text + std::string(f.substr(at + 2));
}

void Progress(int code, int value) {
  // Does nothing when Init was given no progress function.
  if (CDWriteProgressFunction function = g_pfnCDWriteProgress.load()) function(code, value);
}

// The media type for a disc's mask; `otherwise` for a disc with none of the known bits.
DWORD MediaTypeOf(const NeroCdInfo* info, DWORD otherwise) {
  // A missing info record counts as no disc; the CD bit wins over the DVD bits, so a mask with
  // both gives kMediaCd.
  if (info == nullptr || info->mediaMask == 0) return kMediaNone;
  if ((info->mediaMask & kMediaCd) != 0) return kMediaCd;
  if ((info->mediaMask & kDvdBits) != 0) return kMediaDvdAny;
  return otherwise;
}

std::string FullPath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path full = std::filesystem::absolute(path, ignored);
  // Falls back to the path as given when it cannot be made absolute.
  return full.empty() ? path : full.string();
}

// Only the last component goes on the disc: "/data/Backup.dvr" gives "Backup.dvr".
std::string NameOnDisc(const std::string& target) { return std::filesystem::path(FullPath(target)).filename().string(); }

std::filesystem::path InstallerPath() { return tavix::platform::programFolder() / kInstallerName; }

// Checks that the installer can be opened, not merely that it exists.
bool InstallerOpens() { return tavix::platform::RegularFile(InstallerPath()).isOpen(); }


// The long name wins; the short name field need not end in a zero, so its length is bounded by the
// field's size.
std::string_view ItemName(const NeroIsoItem& item) {
  if (item.longFileName != nullptr) return item.longFileName;
  return {item.fileName, strnlen(item.fileName, sizeof item.fileName)};
}

// True when a top-level item's name begins with the name, letter case ignored.
bool ClashesWith(const NeroIsoItem* items, std::string_view name) {
  for (const NeroIsoItem* item = items; item != nullptr; item = item->nextItem) {
    const std::string_view other = ItemName(*item);
    // A prefix match, not equality: a disc item "BACKUP.DVR.OLD" clashes with "Backup.dvr". Only
    // the top level is walked, not folders' items.
    if (other.size() >= name.size() && SameIsoName(other.substr(0, name.size()), name)) return true;
  }
  return false;
}

NeroIsoItem* NewItem(const std::string& name, const std::string& source) {
  // Allocated by the engine so its tree free can release the item. Zeroing makes it a plain file
  // with no next item and no entry time, so the merge falls back to its source file's modification
  // time; the strdup'd names are released by FreeItemTexts.
  auto* item = static_cast<NeroIsoItem*>(NeroCreateIsoItemOfSize(sizeof(NeroIsoItem)));
  if (item == nullptr) return nullptr;
  std::memset(item, 0, sizeof(NeroIsoItem));
  item->longFileName = strdup(name.c_str());
  item->sourceFilePath = strdup(source.c_str());
  return item;
}

// An item's time for the merge: its entry time, else its source file's last change; false when
// the file cannot be read.
bool ItemTime(const NeroIsoItem& item, std::int64_t* time) {
  // Imported items carry an entry time from the disc; items made by NewItem have 0 here.
  if (item.entryTime != 0) {
    *time = item.entryTime;
    return true;
  }
  struct stat info {};
  // A missing path, a failed stat or anything other than a regular file is reported to the user by
  // its path and stops the merge.
  if (item.sourceFilePath == nullptr || stat(item.sourceFilePath, &info) != 0 || !S_ISREG(info.st_mode)) {
    Message(Formatted(kCannotOpenFile, item.sourceFilePath != nullptr ? item.sourceFilePath : ""));
    return false;
  }
  *time = info.st_mtime;
  return true;
}

// The texts of every item that is not a reference, folders' items included.
void FreeItemTexts(NeroIsoItem* root) {
  for (NeroIsoItem* item = root; item != nullptr; item = item->nextItem) {
    // Folders are descended first; reference items keep their texts, which this code leaves alone.
    if (item->isDirectory != 0) FreeItemTexts(item->subDirFirstItem);
    if (item->isReference != 0) continue;
    std::free(item->longFileName);
    std::free(item->sourceFilePath);
    item->longFileName = nullptr;
    item->sourceFilePath = nullptr;
  }
}

// Cutting the link first makes the tree free release this item and what hangs under it, not the
// items after it in the list.
void FreeOneItem(NeroIsoItem* item) {
  item->nextItem = nullptr;
  tavix::burn::FreeIsoItemTree(item);
}

}  // namespace

namespace tavix::burn {

void FreeIsoItemTree(NeroIsoItem* root) {
  if (root == nullptr) return;
  // Texts go first because they were made with strdup; the engine then frees the items themselves.
  FreeItemTexts(root);
  NeroFreeIsoItemTree(root);
}

// For each new item, every imported item of the same name is unlinked from the imported list, and
// whichever of the two is older is freed. With new "a" at time 100 and imported "A" at 200, "A"
// takes the place of "a". The leftovers are appended and `imported` becomes null, so the caller's
// later free of it does nothing.
bool MergeIsoTracks(NeroIsoItem*& newItems, NeroIsoItem*& imported) {
  if (newItems == nullptr || imported == nullptr) return false;
  NeroIsoItem* last = nullptr;
  for (NeroIsoItem** slot = &newItems; *slot != nullptr; slot = &(*slot)->nextItem) {
    for (NeroIsoItem** other = &imported; *other != nullptr;) {
      if (!SameIsoName(ItemName(**slot), ItemName(**other))) {
        other = &(*other)->nextItem;
        continue;
      }
      std::int64_t newTime = 0;
      if (!ItemTime(**slot, &newTime)) return false;
      NeroIsoItem* older = *other;
      *other = older->nextItem;
      // Equal times keep the new item. Otherwise the swap leaves *slot holding the disc's item and
      // `older` the new one; the disc's item takes over the new item's link so the rest of the new
      // list stays attached, and the new item is freed below.
      if (newTime < older->entryTime) {
        // The disc's copy is newer: it takes the new item's place.
        std::swap(older, *slot);
        (*slot)->nextItem = older->nextItem;
      }
      FreeOneItem(older);
    }
    last = *slot;
  }
  // `last` is set here because newItems is not empty, as checked on entry.
  last->nextItem = imported;
  imported = nullptr;
  return true;
}

namespace {
// Atomic so any thread may read it.
std::atomic<CCDWriter*> g_programWriter{nullptr};
}  // namespace

CCDWriter* ProgramCdWriter() { return g_programWriter.load(); }
void SetProgramCdWriter(CCDWriter* writer) { g_programWriter.store(writer); }

}  // namespace tavix::burn

// The engine settings record made in Init refers to these buffers, so they must live as long as
// the writer.
CCDWriter::CCDWriter() {
  std::strcpy(m_szLanguageFile, "Nero.txt");
  std::strcpy(m_szSoftware, "Lumora");
  std::strcpy(m_szFilesPath, kVolumeName);
}

CCDWriter::~CCDWriter() {
  // engineLoaded_ covers an Init that started the engine but found no drive, where m_bInitialized
  // stays 0.
  if (m_bInitialized != 0 || engineLoaded_) Done();
}

int CCDWriter::Init(const std::string& path, CDWriteProgressFunction progress) {
  m_strTargetPath = path;
  // Replaced on every call, so the last Init's function gets every later burn's progress.
  g_pfnCDWriteProgress = progress;
  m_strSourcePath = path;
  // A cancel from an earlier run does not carry into this one.
  m_bCancel = 0;
  if (path.empty()) {
    Message("File name is not valid");
    return 0;
  }
  if (m_bInitialized == 0) {
    // An earlier Init that found no drive left the engine started.
    if (engineLoaded_) ReleaseEngine();
    if (LoadNeroApi() == 0) {
      Message(kNoEngine);
      return 0;
    }
    // `this` is the context for the idle and dialog callbacks and for the progress record, which
    // is how the static callbacks reach m_bCancel.
    m_EngineSettings = {m_szFilesPath, m_szVendor, m_szSoftware, m_szLanguageFile,
                        IdleCallback,  this,       UserDialogCallback, this};
    m_EngineProgress = {ProgressCallback, AbortedCallback, AddLogLineCallback, SetPhaseCallback, this, {}};
    m_pDrives = nullptr;
    // Set before the start so that even a failed start is undone by ReleaseEngine.
    engineLoaded_ = true;
    const int started = NeroInit(&m_EngineSettings, nullptr);
    // The drive list is asked for whatever the start gave.
    if (started == 1) {
      Message("The arguments are not valid.");
    } else if (started != 0) {
      Message("An error occured. The type of error cannot be determined.");
    }
  }
  // Each Init frees the previous list before asking again.
  if (m_pDrives != nullptr) NeroFreeMem(m_pDrives);
  m_pDrives = NeroGetAvailableDrivesEx(kMediaCd, nullptr);
  if (m_pDrives == nullptr) {
    Message("No available devices.");
    return 0;
  }
  m_nDriveCount = static_cast<int>(m_pDrives->count);
  // Refilled with zeroed arrays, so the bytes after each copied name are zero.
  m_ppDriveNames.assign(static_cast<std::size_t>(m_nDriveCount), DriveName{});
  if (m_nDriveCount == 0) {
    Message("The number of available devices is 0.");
    return 0;
  }
  for (int i = 0; i < m_nDriveCount; ++i) {
    const char* name = m_pDrives->entries[i].deviceName;
    std::memcpy(m_ppDriveNames[static_cast<std::size_t>(i)].data(), name,
                strnlen(name, sizeof m_pDrives->entries[i].deviceName));
  }
  // Reached only with at least one drive listed.
  m_bInitialized = 1;
  return 1;
}

const NeroDriveEntry* CCDWriter::ChosenDrive() const {
  // m_nDevice is set by the page and checked against the current list, so a stale index gives no
  // drive instead of reading past the list.
  if (m_pDrives == nullptr || m_nDevice < 0 || m_nDevice >= static_cast<int>(m_pDrives->count)) return nullptr;
  return &m_pDrives->entries[m_nDevice];
}

std::string CCDWriter::ChosenDriveName() const {
  const NeroDriveEntry* drive = ChosenDrive();
  return drive != nullptr ? std::string(drive->deviceName, strnlen(drive->deviceName, sizeof drive->deviceName)) : "";
}

// The media and space checks are skipped for a drive whose name starts with "Image Recorder".
bool CCDWriter::IsImageRecorder() const { return ChosenDriveName().rfind(kImageRecorder, 0) == 0; }

void CCDWriter::CloseDevice() {
  // Nulling the handle makes a second call do nothing.
  if (m_hDevice != nullptr) NeroCloseDevice(m_hDevice);
  m_hDevice = nullptr;
}

NeroIsoItem* CCDWriter::ImportLastSession(const NeroCdInfo& info, NeroCdStamp** stamp, int* error) {
  *error = 0;
  // A blank disc has no session to import.
  if (info.trackCount == 0) return nullptr;
  NeroImportInfo importInfo{sizeof(NeroImportInfo), nullptr};
  // The last track is imported: index trackCount - 1, so 2 on a disc of three tracks. The caller
  // owns any stamp returned.
  NeroIsoItem* items = NeroImportDataTrack(m_hDevice, info.trackCount - 1, stamp, &importInfo, 0, error, nullptr);
  if (importInfo.engineData != nullptr) NeroFreeMem(importInfo.engineData);
  return items;
}

int CCDWriter::CheckDisc() {
  const std::string& target = m_strTargetPath;
  // Upper-cases the last four characters, so "backup.Dvr" passes; a target shorter than four
  // characters fails.
  std::string ending = target.size() >= 4 ? target.substr(target.size() - 4) : std::string();
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  if (ending != ".DVR") {
    Message("The extension of file name should be (dvr)");
    return 0;
  }
  const bool appendPlayer = f_WriteCdAppendPlayer.load() != 0;
  // Without the installer the burn would fail after the whole download.
  if (appendPlayer && !InstallerOpens()) {
    Message(Formatted(kCannotOpenFile, InstallerPath().string()));
    return 0;
  }
  const NeroDriveEntry* drive = ChosenDrive();
  // The drive stays open until one of the returns below, each of which closes it first.
  m_hDevice = drive != nullptr ? NeroOpenDevice(drive) : nullptr;
  if (m_hDevice == nullptr) {
    Message("Device could not be opened: " + ChosenDriveName());
    return 0;
  }
  // For an image recorder m_dwMediaType keeps its earlier value.
  if (!IsImageRecorder()) {
    NeroCdInfo* info = NeroGetCDInfo(m_hDevice, 1);
    // A disc whose mask has none of the known bits counts as not writable here.
    m_dwMediaType = MediaTypeOf(info, kMediaNotWritable);
    const std::uint64_t freeBytes = info != nullptr ? std::uint64_t{info->freeBlocks} * kBlockBytes : 0;
    if (info != nullptr) NeroFreeMem(info);
    // What the disc is comes before what it holds: no disc and a disc that cannot be written have no
    // free space either.
    const char* refusal = nullptr;
    if (m_dwMediaType == kMediaNone) {
      refusal = kNoDisc;
    } else if (m_dwMediaType == kMediaNotWritable) {
      refusal = "Disc is non writable";
    } else if (NeededBytes(appendPlayer) + kSpareBytes > freeBytes) {
      refusal = "No available space for writing CD.";
    }
    if (refusal != nullptr) {
      Message(refusal);
      CloseDevice();
      return 0;
    }
  }
  // Asked with 0 rather than the 1 of the media check; with no record the disc counts as missing.
  NeroCdInfo* info = NeroGetCDInfo(m_hDevice, 0);
  if (info == nullptr) {
    Message(kNoDisc);
    CloseDevice();
    return 0;
  }
  NeroCdStamp* stamp = nullptr;
  int error = 0;
  // The import error is not acted on here; WriteCD checks it again before burning.
  NeroIsoItem* imported = ImportLastSession(*info, &stamp, &error);
  NeroFreeMem(info);
  const bool clash = ClashesWith(imported, NameOnDisc(target));
  FreeIsoItemTree(imported);
  if (stamp != nullptr) NeroFreeCDStamp(stamp);
  // Closed before the result is returned, so WriteCD can open the drive again.
  CloseDevice();
  if (clash) {
    Message(kSameName);
    return 0;
  }
  return 1;
}

std::uint64_t CCDWriter::NeededBytes(bool appendPlayer) const {
  std::uint64_t needed = m_dwBackupSize;
  if (appendPlayer) {
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(InstallerPath(), failed);
    // A size that cannot be read adds nothing; a missing installer is caught by CheckDisc's open
    // check instead.
    if (!failed) needed += size;
  }
  return needed;
}

NeroIsoItem* CCDWriter::BuildFileList() {
  // The backup goes on the disc under the target's file name but with the bytes of the source
  // path.
  NeroIsoItem* first = NewItem(NameOnDisc(m_strTargetPath), FullPath(m_strSourcePath));
  // An installer item that cannot be made leaves the list with the backup alone.
  if (first != nullptr && f_WriteCdAppendPlayer.load() != 0)
    first->nextItem = NewItem(kInstallerName, FullPath(InstallerPath().string()));
  return first;
}

void CCDWriter::BurnFailed(std::string_view reason) const {
  Message(reason);
  TraceBurnFailure(m_strSourcePath, reason);
}

int CCDWriter::WriteCD() {
  lastBurnWritten_ = false;
  // Only traced, not shown to the user.
  if (m_bInitialized == 0) {
    TraceBurnFailure(m_strSourcePath, "the burning engine is not started");
    return 0;
  }
  if (m_strTargetPath.empty()) {
    BurnFailed("Filename is not valid!");
    return 0;
  }
  // Owns the record for the whole run; the track and stamp it points at are freed separately
  // below.
  auto record = std::make_unique<NeroBurnRecord>();
  const NeroDriveEntry* drive = ChosenDrive();
  m_hDevice = drive != nullptr ? NeroOpenDevice(drive) : nullptr;
  // The engine never gets a device that did not open.
  if (m_hDevice == nullptr) {
    BurnFailed("Device could not be opened: " + ChosenDriveName());
    // This failure returns 1 and sends no end phase to the progress function.
    return 1;
  }
  if (!IsImageRecorder()) {
    NeroCdInfo* info = NeroGetCDInfo(m_hDevice, 1);
    // A disc with none of the known bits keeps the last known media type.
    m_dwMediaType = MediaTypeOf(info, m_dwMediaType);
    if (info != nullptr) NeroFreeMem(info);
    if (m_dwMediaType == kMediaNone) {
      BurnFailed(kNoDisc);
      CloseDevice();
      // The progress function still gets the end phase.
      Progress(2, 0);
      return 0;
    }
  }
  NeroIsoItem* items = BuildFileList();
  if (items == nullptr) TraceBurnFailure(m_strSourcePath, "the file list could not be made");
  // Anything but kMediaCd is burned with the DVD mask.
  record->mediaMask = m_dwMediaType == kMediaCd ? kMediaCd : kMediaDvdAny;
  Progress(0, 0);

  NeroCdStamp* stamp = nullptr;
  bool burn = items != nullptr;
  // A disc that gives no info record is burned without its old session.
  if (burn && m_bImportSession != 0) {
    if (NeroCdInfo* info = NeroGetCDInfo(m_hDevice, 0)) {
      int error = 0;
      NeroIsoItem* imported = ImportLastSession(*info, &stamp, &error);
      NeroFreeMem(info);
      if (error != 0) {
        // A session that cannot be read is not left out of the new one: nothing is burned.
        BurnFailed(Formatted("There was %s while importing the track!", kImportErrors[error <= 5 ? error : 0]));
        burn = false;
      } else if (ClashesWith(imported, NameOnDisc(m_strTargetPath))) {
        // The disc changed after the check: a backup never replaces a file on it.
        BurnFailed(kSameName);
        burn = false;
      } else if (imported != nullptr) {
        if (MergeIsoTracks(items, imported)) {
          // The stamp goes into the record only after a merge; it stays owned here and is freed
          // after the burn.
          record->stamp = stamp;
        } else {
          BurnFailed("There was an error while merging tracks!");
          burn = false;
        }
      }
      // Null after a successful merge, so only an unmerged import is freed here.
      FreeIsoItemTree(imported);
      if (!burn && stamp != nullptr) {
        NeroFreeCDStamp(stamp);
        stamp = nullptr;
      }
    }
  }
  int result = kBurnOk;
  if (burn) {
    NeroIsoTrack* track = NeroCreateIsoTrackEx(items, kVolumeName, kIsoTrackFlags);
    record->track = track;
    // Closes the disc or leaves it open for later sessions, as m_bCloseDisc says; progress and
    // cancel run through m_EngineProgress.
    result = NeroBurn(m_hDevice, kBurnIso, record.get(), m_bCloseDisc != 0 ? kBurnCloseDisc : kBurnKeepOpen, 0,
                      &m_EngineProgress);
    NeroFreeIsoTrack(track);
  }
  CloseDevice();
  m_bCancel = 0;
  // The engine's error log is fetched only to be freed.
  if (char* log = NeroGetErrorLog()) NeroFreeMem(log);
  Progress(2, 0);
  FreeIsoItemTree(items);
  if (stamp != nullptr) NeroFreeCDStamp(stamp);
  if (burn && result != kBurnOk) {
    // Result 3 shows "burn failed"; 0, negative results and results of 8 or more fall to the
    // unknown text.
    const bool known = result > 0 && result < static_cast<int>(std::size(kBurnResults));
    const std::string shown = known ? kBurnResults[result] : kBurnUnknownError;
    Message(shown);
    TraceBurnFailure(m_strSourcePath, shown + EngineReason());
  }
  // A run that burned nothing counts as not written, even when it showed no message.
  lastBurnWritten_ = burn && result == kBurnOk;
  // Every run that got this far returns 1, failed burns included; LastBurnWritten tells them
  // apart.
  return 1;
}

int CCDWriter::ReleaseEngine() {
  // The drive list is engine memory, so it is freed before the engine ends.
  if (m_pDrives != nullptr) NeroFreeMem(m_pDrives);
  m_pDrives = nullptr;
  NeroClearErrors();
  const int done = NeroDone();
  UnloadNeroApi();
  engineLoaded_ = false;
  m_bInitialized = 0;
  return done;
}

void CCDWriter::Done() {
  // A nonzero result from ending the engine is reported as leaked memory.
  if (ReleaseEngine() != 0) Message("Detected memory leaks");
}

// Both the idle and the abort poll return the cancel flag set by the page, so a cancel is seen at
// whichever the engine calls.
int CCDWriter::IdleCallback(void* self) { return static_cast<CCDWriter*>(self)->m_bCancel.load(); }

int CCDWriter::AbortedCallback(void* self) { return static_cast<CCDWriter*>(self)->m_bCancel.load(); }

// Forwards the percent as phase 1 and always answers 1.
int CCDWriter::ProgressCallback(void*, std::uint32_t percent) {
  Progress(1, static_cast<int>(percent));
  return 1;
}

int CCDWriter::UserDialogCallback(void*, int request, void* data) {
  if (request == kRequestWaitCdTexts) {
    // The engine's localized wait texts are fetched and freed unshown, and the answer is 0.
    if (char* texts = NeroGetLocalizedWaitCDTexts(data)) NeroFreeMem(texts);
    return 0;
  }
  if (request == kRequestImageFile) {
    // A file dialog cannot open on the burning thread; our engine offers image files as drives.
    tavix::platform::reportDiagnostic("The burning engine asked for an image file name; none was given");
    return kAnswerNoImageFile;
  }
  // Request 6 is answered 3, for example; a request not in the table gets 0.
  for (const DialogAnswer& row : kDialogAnswers)
    if (row.request == request) return row.answer;
  return 0;
}

// Log lines and phase texts from the engine are dropped.
void CCDWriter::AddLogLineCallback(void*, int, const char*) {}

void CCDWriter::SetPhaseCallback(void*, const char*) {}
