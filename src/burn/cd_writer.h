#pragma once

// The disc writer: burns a finished network backup (a ".dvr" file), and on request the companion
// player's installer from the program folder, as an ISO track added to what the disc holds, through
// the burning-engine binding. Init and CheckDisc run on a worker while the GUI thread waits, WriteCD
// on the download thread, one at a time; every message goes through the platform's message box,
// which a worker only queues.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "burn/nero_api.h"
#include "platform/types.h"

// Phase and value of a burn: (0, 0) starting, (1, percent), (2, 0) ended.
using CDWriteProgressFunction = void (*)(int code, int value);

// The progress function of the last Init; one burn at a time.
extern std::atomic<CDWriteProgressFunction> g_pfnCDWriteProgress;

// Set by the disc-writing dialog: burn "Videoplayer_setup.exe" from the program folder too.
extern std::atomic<BOOL> f_WriteCdAppendPlayer;

class CCDWriter {
 public:
  static constexpr std::size_t kDriveNameBytes = 256;
  using DriveName = std::array<char, kDriveNameBytes>;

  CCDWriter();
  ~CCDWriter();
  CCDWriter(const CCDWriter&) = delete;
  CCDWriter& operator=(const CCDWriter&) = delete;

  // Loads the engine on the first call and lists the drives on each; 1 when there is a drive.
  int Init(const std::string& path, CDWriteProgressFunction progress);
  // 1 when the chosen drive's disc can take the file under its name.
  int CheckDisc();
  // Burns the file; 0 when not initialised, without a name or without a disc, else 1 (a failed burn
  // is shown to the user). Every burn that fails is noted in trace.log with the file's path and the
  // reason.
  int WriteCD();
  // True when the last WriteCD put the file on the disc.
  bool LastBurnWritten() const { return lastBurnWritten_; }
  // Releases the drive list and the engine; the destructor runs it once when initialised.
  void Done();

  const std::vector<DriveName>& DriveNames() const { return m_ppDriveNames; }

  // Set by the page before the check and the download (GUI thread).
  std::string m_strTargetPath;  // its file-name part is the name on the disc
  std::string m_strSourcePath;  // the file whose bytes are burned
  BOOL m_bCloseDisc = 0;
  int m_nDevice = 0;
  std::uint64_t m_dwBackupSize = 0;
  // Set by the page's cancel on the GUI thread, read by the engine on the download thread.
  std::atomic<BYTE> m_bCancel{0};

  // Read by the page's dialog.
  int m_nDriveCount = 0;
  DWORD m_dwMediaType = 1;
  BOOL m_bInitialized = 0;

 private:
  static int IdleCallback(void* self);
  static int UserDialogCallback(void* self, int request, void* data);
  static int ProgressCallback(void* self, std::uint32_t percent);
  static int AbortedCallback(void* self);
  static void AddLogLineCallback(void* self, int type, const char* text);
  static void SetPhaseCallback(void* self, const char* text);

  // The chosen drive's entry, or null when there is none.
  const tavix::burn::NeroDriveEntry* ChosenDrive() const;
  std::string ChosenDriveName() const;
  bool IsImageRecorder() const;
  // The last session's top-level items, or null; `error` gets the engine's import error.
  tavix::burn::NeroIsoItem* ImportLastSession(const tavix::burn::NeroCdInfo& info, tavix::burn::NeroCdStamp** stamp,
                                              int* error);
  // The backup's bytes, and the installer's when it goes too.
  std::uint64_t NeededBytes(bool appendPlayer) const;
  // The new items of this burn, linked; null when the installer cannot be added.
  tavix::burn::NeroIsoItem* BuildFileList();
  void CloseDevice();
  // Shows why the burn failed and notes it in trace.log with the file's path.
  void BurnFailed(std::string_view reason) const;
  // Frees the drive list and ends and unloads the engine; NeroDone's result.
  int ReleaseEngine();

  std::vector<DriveName> m_ppDriveNames;
  BOOL m_bImportSession = 1;
  tavix::burn::NeroSettings m_EngineSettings{};
  char m_szLanguageFile[128] = {};
  char m_szSoftware[128] = {};
  char m_szVendor[128] = {};
  char m_szFilesPath[256] = {};
  tavix::burn::NeroProgress m_EngineProgress{};
  tavix::burn::NeroDriveList* m_pDrives = nullptr;
  tavix::burn::NeroDeviceHandle m_hDevice = nullptr;
  bool engineLoaded_ = false;
  bool lastBurnWritten_ = false;  // WriteCD's thread only
};

namespace tavix::burn {

// Combines a burn's new items with the disc's imported ones: of two items with the same name
// (letter case ignored) the newer stays in the new list and the other is freed; the rest of the
// imported items follow the new ones. A new item's time is its entry time or else its source file's
// last change. False (after "Could not open file: %s.") when a source cannot be read, or when
// either list is empty.
bool MergeIsoTracks(NeroIsoItem*& newItems, NeroIsoItem*& imported);

// Frees a tree of items with the texts of each item that is not a reference.
void FreeIsoItemTree(NeroIsoItem* root);

// The program's one disc writer, created by the composition root for the program's life; null
// before that and in programs without disc writing.
CCDWriter* ProgramCdWriter();
void SetProgramCdWriter(CCDWriter* writer);

}  // namespace tavix::burn
