/*
 * Drives the CD writer against a fake burning engine and checks what it asks of the engine, what
 * it returns and which messages and progress steps it leaves behind. Each test loads the fake
 * through the fixture, and `SetUp` holds its own library handle so the shared `FakeEngineState`
 * can be read and scripted between calls. Most tests call `Ready` first, which runs `Init` and
 * then sets the target and size the way the page's dialog would. After that they call `CheckDisc`
 * or `WriteCD` and compare the fake's call log, track items and flags with a table of cases. The
 * last group calls the track-merge helpers directly on item chains built by hand.
 */
#include "burn/cd_writer.h"

#include <sys/stat.h>
#include <utime.h>

#include "cd_writer_fixture.h"
#include "support/trace_log_file.h"

namespace tavix::burn::test {
namespace {

// Expected message when a file on the disc clashes with the backup's name; it is compared word for
// word, so it must match the writer's text exactly.
constexpr char kSameName[] = "FileName is tha same as other existed file,please modify it";
using ProgressSteps = std::vector<std::pair<int, int>>;

// The writer on the fake engine: one drive "NEW DRIVE" holding a blank CD with 1000 free blocks.
class CdWriterOnFake : public CdWriterFixture {
 protected:
  // The fixture's own setup has to run first, because it creates the engine folder and backup that
  // `InstallEngine` and `dlopen` rely on.
  void SetUp() override {
    CdWriterFixture::SetUp();
    InstallEngine(Fake("full"));
    // Our own reference keeps the engine's state from one load of the writer to the next.
    own_ = dlopen((engineFolder_ / kEngineLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(own_, nullptr);
    // `FakeState` returns the fake's single state object, and every test scripts the engine
    // through this pointer. The defaults below give one drive, a CD in it and 1000 free blocks.
    fake_ = reinterpret_cast<FakeStateFunction>(dlsym(own_, "FakeState"))();
    fake_->oldDriveCount = 1;
    fake_->discMask = kMediaCd;
    fake_->freeBlocks = 1000;
  }
  // The fixture tears down first, which may unload the writer's copy of the engine; this handle is
  // closed last so the state stays valid until then.
  void TearDown() override {
    CdWriterFixture::TearDown();
    if (own_ != nullptr) dlclose(own_);
  }

  // Init with the backup file and the progress log; the page's settings after its dialog.
  void Ready(const std::filesystem::path& target = {}) {
    // `Init` has to succeed here, because every later `CheckDisc` or `WriteCD` in a test depends
    // on the engine being loaded and the drives being listed.
    ASSERT_EQ(writer_->Init(backup_.string(), ProgressLog::Record), 1);
    writer_->m_strTargetPath = target.empty() ? backup_.string() : target.string();
    writer_->m_dwBackupSize = 1000;
    // The call log and messages are cleared after `Init`, so tests see only what `CheckDisc` or
    // `WriteCD` did.
    fake_->calls.clear();
    ClearMessages();
  }
  // True if the fake logged an engine call with this exact name at any point since the last clear.
  bool Called(const std::string& name) const {
    return std::find(fake_->calls.begin(), fake_->calls.end(), name) != fake_->calls.end();
  }
  // Sets both the access and modification times, so the writer's age comparison sees the given
  // seconds-since-epoch value.
  static void SetTime(const std::filesystem::path& path, std::int64_t time) {
    const utimbuf times{static_cast<time_t>(time), static_cast<time_t>(time)};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }

  // Handle from this fixture's own `dlopen`; it is null only if `SetUp` failed its assert.
  void* own_ = nullptr;
  FakeEngineState* fake_ = nullptr;
};

// The second name is 63 characters long, which checks that a long drive name comes through whole
// in its own buffer.
TEST_F(CdWriterOnFake, InitListsTheDrivesEachIntoItsOwnText) {
  fake_->driveNames = {"DRIVE A", std::string(63, 'x')};
  ASSERT_EQ(writer_->Init(backup_.string(), ProgressLog::Record), 1);
  EXPECT_EQ(writer_->m_nDriveCount, 2);
  ASSERT_EQ(writer_->DriveNames().size(), 2u);
  EXPECT_STREQ(writer_->DriveNames()[0].data(), "DRIVE A");
  EXPECT_STREQ(writer_->DriveNames()[1].data(), std::string(63, 'x').c_str());
  EXPECT_EQ(fake_->receivedMask, kMediaCd);
  EXPECT_STREQ(fake_->settings.engineFilesPath, "LMBackup");
  EXPECT_STREQ(fake_->settings.software, "Lumora");
  EXPECT_STREQ(fake_->settings.vendor, "");
  EXPECT_STREQ(fake_->settings.languageFile, "Nero.txt");
  // A later Init only renews the drive list.
  fake_->driveNames = {"DRIVE C"};
  fake_->calls.clear();
  ASSERT_EQ(writer_->Init(backup_.string(), ProgressLog::Record), 1);
  EXPECT_EQ(fake_->calls, std::vector<std::string>{"NeroGetAvailableDrivesEx"});
  EXPECT_EQ(writer_->m_nDriveCount, 1);
  EXPECT_STREQ(writer_->DriveNames()[0].data(), "DRIVE C");
  EXPECT_TRUE(Messages().empty());
}

// Each row gives the engine's init result, whether the drive list is missing, and the drive count.
// A row expects `Init`'s return value and the messages it shows; results 1 and 7 still initialise
// but report their error.
TEST_F(CdWriterOnFake, InitFailuresShowTheirMessage) {
  struct Case {
    int initResult;
    bool noList;
    int drives;
    int want;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {0, false, 1, 1, {}},
      {1, false, 1, 1, {"The arguments are not valid."}},
      {7, false, 1, 1, {"An error occured. The type of error cannot be determined."}},
      {0, true, 1, 0, {"No available devices."}},
      {0, false, 0, 0, {"The number of available devices is 0."}},
  };
  for (const Case& c : cases) {
    CCDWriter writer;
    fake_->initResult = c.initResult;
    fake_->noDriveList = c.noList;
    fake_->oldDriveCount = c.drives;
    ClearMessages();
    EXPECT_EQ(writer.Init(backup_.string(), ProgressLog::Record), c.want) << c.initResult;
    EXPECT_EQ(writer.m_bInitialized, c.want);
    EXPECT_EQ(Messages(), c.messages) << c.initResult;
  }
}

// An empty path is refused before the library is loaded, so the module handle stays null.
TEST_F(CdWriterOnFake, AnEmptyPathIsRefusedBeforeTheEngineLoads) {
  EXPECT_EQ(writer_->Init("", ProgressLog::Record), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"File name is not valid"});
  EXPECT_EQ(GetNeroApiModule(), nullptr);
}

// Only a final `.dvr` extension passes, in any letter case. A bare name `dvr` or a trailing `.old`
// fails before `NeroOpenDevice` is called.
TEST_F(CdWriterOnFake, ExtensionIsCheckedBeforeAnyDriveOpens) {
  struct Case {
    const char* name;
    int want;
  };
  for (const Case& c : {Case{"cam1.dvr", 1}, Case{"cam1.DvR", 1}, Case{"cam1.avi", 0}, Case{"cam1.dvr.old", 0},
                        Case{"dvr", 0}}) {
    Ready(root_ / "rec" / c.name);
    EXPECT_EQ(writer_->CheckDisc(), c.want) << c.name;
    EXPECT_EQ(Called("NeroOpenDevice"), c.want == 1) << c.name;
    if (c.want == 0) {
      EXPECT_EQ(Messages(), std::vector<std::string>{"The extension of file name should be (dvr)"});
    }
    EXPECT_EQ(fake_->openDevices, 0);
  }
}

// Need = backup size + 4096, plus the installer's 5000 bytes when the player is appended; it must
// not exceed freeBlocks × 2048.
TEST_F(CdWriterOnFake, SpaceCountsTheBackupTheInstallerAndFourKilobytesIn64Bits) {
  WriteFile(Installer(), 5000, 'i');
  struct Case {
    std::uint64_t backup;
    bool appendPlayer;
    std::uint32_t freeBlocks;
    int want;
  };
  constexpr std::uint64_t kGiB = 1ull << 30;
  // 10 blocks are 20480 bytes, so a backup of 16384 fits exactly and 16385 does not. 0x280000
  // blocks are 5 GiB, so 4 GiB + 10 MiB fits but 5 GiB + 4096 does not. Both of those sizes need
  // more than 32 bits.
  const Case cases[] = {
      {2048 * 10 - 4096, false, 10, 1},                   // exactly what is needed
      {2048 * 10 - 4096 + 1, false, 10, 0},               // one byte more
      {2048 * 10 - 4096 - 5000, true, 10, 1},             // with the installer
      {2048 * 10 - 4096 - 4999, true, 10, 0},
      {4 * kGiB + 10 * 1048576, false, 0x280000, 1},      // 5 GiB free
      {5 * kGiB, false, 0x280000, 0},
  };
  for (const Case& c : cases) {
    Ready();
    fake_->freeBlocks = c.freeBlocks;
    writer_->m_dwBackupSize = c.backup;
    f_WriteCdAppendPlayer = c.appendPlayer ? 1 : 0;
    EXPECT_EQ(writer_->CheckDisc(), c.want) << c.backup;
    if (c.want == 0) {
      EXPECT_EQ(Messages(), std::vector<std::string>{"No available space for writing CD."});
    }
    EXPECT_EQ(fake_->openDevices, 0);
  }
}

// Each row maps a disc mask to the stored `m_dwMediaType` and an optional message; a row with no
// message must pass `CheckDisc`.
TEST_F(CdWriterOnFake, MediaMaskGivesTheTypeOrTheMessage) {
  struct Case {
    std::uint32_t mask;
    bool noInfo;
    DWORD type;
    const char* message;
  };
  const Case cases[] = {
      {0, false, 0, "NO DISC"},
      {0, true, 0, "NO DISC"},
      {0x1, false, 1, nullptr},
      {0x3, false, 1, nullptr},
      {0x4, false, 0xC001C, nullptr},
      {0x40000, false, 0xC001C, nullptr},
      {0x20, false, 0x400, "Disc is non writable"},
      {0x400, false, 0x400, "Disc is non writable"},  // our engine's read-only target, with no free space
  };
  for (const Case& c : cases) {
    Ready();
    fake_->discMask = c.mask;
    fake_->noDiscInfo = c.noInfo;
    // A missing or read-only disc reports no free space; it is told as what it is.
    fake_->freeBlocks = c.mask == 0 || c.mask == 0x400 ? 0 : 1000;
    EXPECT_EQ(writer_->CheckDisc(), c.message == nullptr ? 1 : 0) << c.mask;
    EXPECT_EQ(writer_->m_dwMediaType, c.type) << c.mask;
    EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.mask;
    EXPECT_EQ(fake_->openDevices, 0);
  }
}

// A file on the disc whose name begins with the backup's name, in any letter case, is a clash.
// "cam1.dv" is shorter than the backup's name and "xcam1.dvr" does not begin with it, so both
// pass.
TEST_F(CdWriterOnFake, ANameThatBeginsAFileOnTheDiscIsRefused) {
  struct Case {
    const char* onDisc;
    int want;
  };
  for (const Case& c : {Case{"cam1.dvr.old", 0}, Case{"CAM1.DVR", 0}, Case{"cam1.dvr", 0}, Case{"cam1.dv", 1},
                        Case{"xcam1.dvr", 1}}) {
    Ready();
    fake_->trackCount = 1;
    // With one track, `importedTrack` 0 shows that the track read is the last one. The first item
    // does not clash, so the lookup has to get past it.
    fake_->discItems = {{"other.dvr", ""}, {c.onDisc, ""}};
    EXPECT_EQ(writer_->CheckDisc(), c.want) << c.onDisc;
    EXPECT_EQ(fake_->importedTrack, 0u);
    if (c.want == 0) {
      EXPECT_EQ(Messages(), std::vector<std::string>{kSameName});
    }
    EXPECT_EQ(fake_->openDevices, 0);
    EXPECT_EQ(fake_->stampsAlive, 0);
  }
}

// The installer file is not written here, so asking to append the player fails on opening that
// file, before any drive is touched.
TEST_F(CdWriterOnFake, AppendPlayerWithoutAnInstallerIsRefusedBeforeADriveOpens) {
  Ready();
  f_WriteCdAppendPlayer = 1;
  EXPECT_EQ(writer_->CheckDisc(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Could not open file: " + Installer().string() + "."});
  EXPECT_FALSE(Called("NeroOpenDevice"));
}

// A drive whose name begins with "Image Recorder" gets only open, info and close calls, even with
// no disc and no free space.
TEST_F(CdWriterOnFake, TheImageRecorderSkipsTheDiscTests) {
  fake_->driveNames = {"Image Recorder", "image recorder"};
  fake_->discMask = 0;
  fake_->freeBlocks = 0;
  Ready();
  EXPECT_EQ(writer_->CheckDisc(), 1);
  EXPECT_EQ(fake_->calls, (std::vector<std::string>{"NeroOpenDevice", "NeroGetCDInfo", "NeroCloseDevice"}));
  // The prefix is compared with its letter case.
  writer_->m_nDevice = 1;
  EXPECT_EQ(writer_->CheckDisc(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"NO DISC"});
}

// The fake calls the writer's user-dialog callback with each request code, and the table lists the
// answer expected for each one. Code 99 stands for any code not in the table and must answer 0.
// Exactly one request asks for a wait text, and none of them shows a message.
TEST_F(CdWriterOnFake, UserDialogRequestsGetTheirAnswers) {
  Ready();
  struct Case {
    int request;
    int answer;
  };
  const Case cases[] = {{2, 5}, {7, 5}, {12, 5}, {6, 3}, {13, 1}, {10, 0}, {11, 0}, {14, 0}, {15, 0}, {20, 21}, {99, 0}};
  for (const Case& c : cases) {
    char path[256] = {};
    EXPECT_EQ(fake_->settings.userDialog(fake_->settings.userDialogContext, c.request, path), c.answer) << c.request;
  }
  EXPECT_EQ(fake_->waitTextsAsked, 1);
  EXPECT_TRUE(Messages().empty());
}

// On a blank disc nothing is imported, and the track holds only the backup, stored under its own
// name with its source path.
TEST_F(CdWriterOnFake, ABlankDiscGetsTheNewItemsOnly) {
  Ready();
  ASSERT_EQ(writer_->WriteCD(), 1);
  EXPECT_FALSE(Called("NeroImportDataTrack"));
  EXPECT_EQ(fake_->trackItems, (std::vector<FakeItem>{{"cam1.dvr", backup_.string()}}));
  EXPECT_EQ(fake_->trackName, "LMBackup");
  EXPECT_EQ(fake_->trackFlags, 0xBu);
  EXPECT_FALSE(fake_->burnHadStamp);
  EXPECT_EQ(fake_->burnSpeed, 0u);
  EXPECT_EQ(fake_->receivedMask, kMediaCd);
  EXPECT_EQ(fake_->openDevices, 0);
  EXPECT_TRUE(Messages().empty());
}

// The name written to the disc comes from the target path, while the bytes come from the backup.
// With a DVR mask, the writer passes the DVD media mask to the burn.
TEST_F(CdWriterOnFake, TheNameOnTheDiscIsTheTargetsAndTheBytesTheSources) {
  // A long folder: full paths have no length cap.
  const std::filesystem::path deep = root_ / std::string(200, 'd') / std::string(200, 'e');
  Ready(deep / "renamed.dvr");
  f_WriteCdAppendPlayer = 1;
  fake_->discMask = 0x4;
  ASSERT_EQ(writer_->WriteCD(), 1);
  EXPECT_EQ(fake_->trackItems, (std::vector<FakeItem>{{"renamed.dvr", backup_.string()},
                                                      {"Videoplayer_setup.exe", Installer().string()}}));
  EXPECT_EQ(fake_->receivedMask, kMediaDvdAny);
}

// The local installer's time is set to 2000000000. A disc copy with an older time is replaced by
// the local file; a newer one stays, keeping its disc name and having no source. The disc's other
// files, folders included, go after the new items.
TEST_F(CdWriterOnFake, TheNewerInstallerStaysAndTheDiscsOtherFilesFollow) {
  WriteFile(Installer(), 100, 'i');
  SetTime(Installer(), 2000000000);
  struct Case {
    std::int64_t discTime;
    FakeItem installer;
  };
  const Case cases[] = {
      {1900000000, {"Videoplayer_setup.exe", Installer().string()}},
      {2100000000, {"VIDEOPLAYER_SETUP.EXE", "", 2100000000}},
  };
  for (const Case& c : cases) {
    Ready();
    f_WriteCdAppendPlayer = 1;
    fake_->trackCount = 2;
    fake_->discItems = {{"old.dvr", "", 5}, {"VIDEOPLAYER_SETUP.EXE", "", c.discTime}, {"notes", "", 6, true}};
    ASSERT_EQ(writer_->WriteCD(), 1);
    EXPECT_EQ(fake_->importedTrack, 1u);
    EXPECT_EQ(fake_->trackItems, (std::vector<FakeItem>{{"cam1.dvr", backup_.string()},
                                                        c.installer,
                                                        {"old.dvr", "", 5},
                                                        {"notes", "", 6, true}}))
        << c.discTime;
    EXPECT_TRUE(fake_->burnHadStamp);
    EXPECT_EQ(fake_->stampsAlive, 0);
    EXPECT_TRUE(Messages().empty());
  }
}

// No installer file exists here. The copy on the disc has to be compared with it, so the merge
// fails, the burn is skipped and the progress only starts and ends.
TEST_F(CdWriterOnFake, AnInstallerThatVanishedBeforeTheMergeStopsTheBurn) {
  Ready();
  f_WriteCdAppendPlayer = 1;
  fake_->trackCount = 1;
  fake_->discItems = {{"Videoplayer_setup.exe", "", 5}};
  ASSERT_EQ(writer_->WriteCD(), 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Could not open file: " + Installer().string() + ".",
                                                  "There was an error while merging tracks!"}));
  EXPECT_FALSE(Called("NeroBurn"));
  EXPECT_EQ(ProgressLog::instance().Steps(), (ProgressSteps{{0, 0}, {2, 0}}));
  EXPECT_EQ(fake_->stampsAlive, 0);
}

// The clashing disc entry is newer than the backup, yet the burn is still refused, and the local
// backup is left in place.
TEST_F(CdWriterOnFake, ABackupNameFoundOnTheDiscAtTheBurnIsNotWritten) {
  Ready();
  fake_->trackCount = 1;
  fake_->discItems = {{"Cam1.dvr", "", 9999999999}};
  ASSERT_EQ(writer_->WriteCD(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{kSameName});
  EXPECT_FALSE(Called("NeroBurn"));
  EXPECT_TRUE(std::filesystem::exists(backup_));
}

TEST_F(CdWriterOnFake, CloseDiscChoosesTheBurnFlags) {
  // Closing the disc gives burn flags 0x04; leaving it open adds 0x10, giving 0x14.
  for (const auto& [close, flags] : {std::pair{1, 0x04u}, std::pair{0, 0x14u}}) {
    Ready();
    writer_->m_bCloseDisc = close;
    ASSERT_EQ(writer_->WriteCD(), 1);
    EXPECT_EQ(fake_->burnFlags, flags);
  }
}

// When the device will not open, `CheckDisc` returns 0 but `WriteCD` returns 1 after reporting it.
// No engine call gets a null device, and no progress is recorded.
TEST_F(CdWriterOnFake, ADriveThatDoesNotOpenReachesNoEngineCall) {
  fake_->openFails = true;
  Ready();
  EXPECT_EQ(writer_->CheckDisc(), 0);
  EXPECT_EQ(writer_->WriteCD(), 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Device could not be opened: NEW DRIVE",
                                                  "Device could not be opened: NEW DRIVE"}));
  EXPECT_EQ(fake_->nullDeviceCalls, 0);
  EXPECT_EQ(fake_->calls, (std::vector<std::string>{"NeroOpenDevice", "NeroOpenDevice"}));
  EXPECT_TRUE(ProgressLog::instance().Steps().empty());
}

// Import error codes 1 to 6 each have their own text. The last row shows that a session with no
// readable items reports its error the same way.
TEST_F(CdWriterOnFake, ImportErrorsAreShownAndNothingIsBurned) {
  struct Case {
    int error;
    bool items;
    const char* text;
  };
  const Case cases[] = {
      {1, true, "a generic error"},       {2, true, "a drive error"},
      {3, true, "a read error"},          {4, true, "a filesystem error"},
      {5, true, "an invalid track number"}, {6, true, "an unknown error"},
      {4, false, "a filesystem error"},  // a disc with a session whose files could not be read
  };
  for (const Case& c : cases) {
    Ready();
    ProgressLog::instance().Reset();
    fake_->trackCount = 3;
    fake_->importError = c.error;
    fake_->discItems.clear();
    if (c.items) fake_->discItems = {{"other.dvr", ""}};
    ASSERT_EQ(writer_->WriteCD(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("There was ") + c.text + " while importing the track!"});
    EXPECT_FALSE(Called("NeroBurn")) << c.error;
    EXPECT_EQ(ProgressLog::instance().Steps(), (ProgressSteps{{0, 0}, {2, 0}}));
    EXPECT_EQ(fake_->openDevices, 0);
    EXPECT_EQ(fake_->stampsAlive, 0);
  }
}

// The burn result is the index into this list: 0 shows nothing, and each other code shows its own
// message. `WriteCD` returns 1 either way.
TEST_F(CdWriterOnFake, BurnResultsAreShown) {
  const std::vector<const char*> messages = {
      nullptr,
      "Write CD Error : unknown CD format",
      "Write CD Error : invalid drive",
      "Write CD Error : burn failed",
      "Write CD Error : function not allowed",
      "Write CD Error : drive not allowed",
      "Write CD Error : user aborted",
      "Write CD Error : bad message file",
      "Write CD Error : unknown error",
  };
  for (int result = 0; result < static_cast<int>(messages.size()); ++result) {
    Ready();
    fake_->burnResult = result;
    EXPECT_EQ(writer_->WriteCD(), 1);
    const char* message = messages[static_cast<std::size_t>(result)];
    EXPECT_EQ(Messages(), message ? std::vector<std::string>{message} : std::vector<std::string>{}) << result;
  }
}

// Each burn that leaves the file off the disc is noted with the file and the reason, the engine's
// own words included; only a burn that put the file on the disc counts as written.
TEST_F(CdWriterOnFake, EveryFailedBurnIsNotedInTraceLogAndNotCountedAsWritten) {
  struct Case {
    const char* what;
    void (*prepare)(FakeEngineState&);
    const char* reason;  // null: the burn wrote the file
  };
  const Case cases[] = {
      {"written", [](FakeEngineState&) {}, nullptr},
      {"burn failed",
       [](FakeEngineState& f) {
         f.burnResult = 3;
         f.lastError = "Writing the session failed: No space left on device";
       },
       "Write CD Error : burn failed (Writing the session failed: No space left on device)"},
      {"user aborted", [](FakeEngineState& f) { f.burnResult = 6; }, "Write CD Error : user aborted"},
      {"no disc", [](FakeEngineState& f) { f.discMask = 0; }, "NO DISC"},
      {"drive gone", [](FakeEngineState& f) { f.openFails = true; }, "Device could not be opened: NEW DRIVE"},
      {"unreadable session",
       [](FakeEngineState& f) {
         f.trackCount = 1;
         f.importError = 3;
       },
       "There was a read error while importing the track!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ready();
    // The fake's state lasts across cases, so every field that a `prepare` may change is reset
    // before the case applies its own.
    fake_->burnResult = 0;
    fake_->lastError.clear();
    fake_->discMask = kMediaCd;
    fake_->openFails = false;
    fake_->trackCount = 0;
    fake_->importError = 0;
    c.prepare(*fake_);
    // The trace log is removed first, so `text()` holds only this case's line, or nothing when the
    // burn wrote the file.
    std::filesystem::remove(root_ / "trace.log");
    const tavix::test::TraceLogFile trace(root_);
    writer_->WriteCD();
    EXPECT_EQ(writer_->LastBurnWritten(), c.reason == nullptr);
    const std::string want = c.reason ? "Disc writing failed: " + backup_.string() + ": " + c.reason + "\r\n" : "";
    EXPECT_EQ(trace.text(), want);
  }
}

// Step 0 marks the start, step 1 carries each percent the engine reports, and step 2 marks the
// end.
TEST_F(CdWriterOnFake, ProgressRunsFromStartToEnd) {
  Ready();
  fake_->progressScript = {5, 40, 100};
  ASSERT_EQ(writer_->WriteCD(), 1);
  EXPECT_EQ(ProgressLog::instance().Steps(), (ProgressSteps{{0, 0}, {1, 5}, {1, 40}, {1, 100}, {2, 0}}));
}

// With no disc at burn time, `WriteCD` returns 0, and the progress records only its end step
// because it never started.
TEST_F(CdWriterOnFake, NoDiscAtTheBurnEndsTheProgressAndReturnsZero) {
  Ready();
  fake_->discMask = 0;
  EXPECT_EQ(writer_->WriteCD(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"NO DISC"});
  EXPECT_EQ(ProgressLog::instance().Steps(), (ProgressSteps{{2, 0}}));
  EXPECT_FALSE(Called("NeroBurn"));
  EXPECT_EQ(fake_->openDevices, 0);
}

// Mask 0x20 at burn time is not taken as a new type, so the DVD type found by `CheckDisc` is still
// used for the burn.
TEST_F(CdWriterOnFake, AnUnknownMediaAtTheBurnKeepsTheTypeFoundBefore) {
  Ready();
  fake_->discMask = 0x4;
  ASSERT_EQ(writer_->CheckDisc(), 1);
  fake_->discMask = 0x20;
  ASSERT_EQ(writer_->WriteCD(), 1);
  EXPECT_EQ(writer_->m_dwMediaType, kMediaDvdAny);
  EXPECT_EQ(fake_->receivedMask, kMediaDvdAny);
}

TEST_F(CdWriterOnFake, CancelAbortsTheBurnAndIsClearedAfterwards) {
  Ready();
  fake_->progressScript = {10, 50, 90};
  ProgressLog::instance().cancelTarget = writer_.get();
  // At 50 percent the progress log sets the writer's cancel flag. The burn then reports the abort
  // and records no more percent steps.
  ProgressLog::instance().cancelAtPercent = 50;
  ASSERT_EQ(writer_->WriteCD(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Write CD Error : user aborted"});
  EXPECT_EQ(ProgressLog::instance().Steps(), (ProgressSteps{{0, 0}, {1, 10}, {1, 50}, {2, 0}}));
  EXPECT_EQ(writer_->m_bCancel.load(), 0);
  // The idle callback returns the current cancel flag: 0 once the writer has cleared it after the
  // burn, and 1 after it is set again.
  EXPECT_EQ(fake_->settings.idle(fake_->settings.idleContext), 0);
  writer_->m_bCancel = 1;
  EXPECT_EQ(fake_->settings.idle(fake_->settings.idleContext), 1);
}

// Without `Init`, `WriteCD` returns 0 and shows nothing; with an empty target name it returns 0
// and shows its own message.
TEST_F(CdWriterOnFake, WriteNeedsAnInitialisedWriterAndAName) {
  EXPECT_EQ(writer_->WriteCD(), 0);
  EXPECT_TRUE(Messages().empty());
  Ready();
  writer_->m_strTargetPath.clear();
  EXPECT_EQ(writer_->WriteCD(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Filename is not valid!"});
}

// Destroying the writer calls the engine's done function once; result 1 shows the leak message,
// and the module is then unloaded.
TEST_F(CdWriterOnFake, DoneRunsOnceAtTheEndAndReportsALeak) {
  Ready();
  fake_->doneResult = 1;
  writer_.reset();
  EXPECT_EQ(fake_->doneCalls, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Detected memory leaks"});
  EXPECT_EQ(GetNeroApiModule(), nullptr);
}

// Without the engine the writer says so and calls nothing else.
class CdWriterWithoutEngine : public CdWriterFixture {};

// Three setups leave no usable engine: no registry file, an empty folder, or a library file of
// filler bytes. Each one must fail `Init` with the same message and leave `WriteCD` returning 0
// without any progress.
TEST_F(CdWriterWithoutEngine, InitReportsThatNoEngineWasFound) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"no registry.ini", [this] { std::filesystem::remove(RegistryFile()); }},
      {"an empty engine folder", [] {}},
      {"a library that does not load",
       [this] { WriteFile(engineFolder_ / kEngineLibraryName, 4096, '\x7f'); }},
  };
  for (const Case& c : cases) {
    c.prepare();
    ClearMessages();
    CCDWriter writer;
    EXPECT_EQ(writer.Init(backup_.string(), ProgressLog::Record), 0) << c.what;
    EXPECT_EQ(Messages(), std::vector<std::string>{"No burning engine was found."}) << c.what;
    EXPECT_EQ(writer.m_bInitialized, 0);
    EXPECT_EQ(GetNeroApiModule(), nullptr);
    EXPECT_EQ(writer.WriteCD(), 0);
    EXPECT_TRUE(ProgressLog::instance().Steps().empty());
  }
}

}  // namespace
}  // namespace tavix::burn::test

namespace tavix::burn::test {
namespace {

// Creates one item through the engine's allocator, with its own copies of the name and source; a
// null source stays null.
NeroIsoItem* Item(const char* name, const char* source, std::int64_t time) {
  auto* item = static_cast<NeroIsoItem*>(NeroCreateIsoItemOfSize(sizeof(NeroIsoItem)));
  item->longFileName = strdup(name);
  item->sourceFilePath = source != nullptr ? strdup(source) : nullptr;
  item->entryTime = time;
  return item;
}

// Links the items in the order given, using a pointer to the previous item's `nextItem` slot, so
// the first item needs no special case.
NeroIsoItem* Chain(std::initializer_list<NeroIsoItem*> items) {
  NeroIsoItem* first = nullptr;
  NeroIsoItem** link = &first;
  for (NeroIsoItem* item : items) {
    *link = item;
    link = &item->nextItem;
  }
  return first;
}

// Copies each name and time in list order, so merged results can be compared as plain values.
std::vector<std::pair<std::string, std::int64_t>> Listed(const NeroIsoItem* item) {
  std::vector<std::pair<std::string, std::int64_t>> listed;
  for (; item != nullptr; item = item->nextItem) listed.emplace_back(item->longFileName, item->entryTime);
  return listed;
}

using MergeTrees = CdWriterOnFake;

// "a.dvr" at time 200 gives way to the disc's "A.DVR" at 300, which keeps its upper-case name and
// takes the first place. "B.EXE" at 100 beats the disc's 90. Disc items with no match, such as
// "keep.txt", go after the new ones.
TEST_F(MergeTrees, TheNewerOfEachNameStaysInTheNewListFirstItemIncluded) {
  Ready();
  NeroIsoItem* fresh = Chain({Item("a.dvr", "/x/a", 200), Item("B.EXE", "/x/b", 100), Item("c.dvr", "/x/c", 50)});
  NeroIsoItem* disc = Chain({Item("A.DVR", nullptr, 300), Item("keep.txt", nullptr, 1), Item("b.exe", nullptr, 90)});
  ASSERT_TRUE(MergeIsoTracks(fresh, disc));
  // The merge takes the disc list, so the caller's pointer is cleared, and only `fresh` is freed
  // afterwards.
  EXPECT_EQ(disc, nullptr);
  EXPECT_EQ(Listed(fresh), (std::vector<std::pair<std::string, std::int64_t>>{
                               {"A.DVR", 300}, {"B.EXE", 100}, {"c.dvr", 50}, {"keep.txt", 1}}));
  FreeIsoItemTree(fresh);
}

TEST_F(MergeTrees, AnEmptyListOrAnUnreadableSourceFails) {
  Ready();
  NeroIsoItem* none = nullptr;
  NeroIsoItem* disc = Chain({Item("a.dvr", nullptr, 1)});
  // An empty new list fails before anything is read. A missing source fails with its message. On
  // failure the disc list is left with the caller, who frees it.
  EXPECT_FALSE(MergeIsoTracks(none, disc));
  NeroIsoItem* fresh = Chain({Item("a.dvr", (root_ / "missing.dvr").c_str(), 0)});
  EXPECT_FALSE(MergeIsoTracks(fresh, disc));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Could not open file: " + (root_ / "missing.dvr").string() + "."});
  FreeIsoItemTree(fresh);
  FreeIsoItemTree(disc);
}

}  // namespace
}  // namespace tavix::burn::test
