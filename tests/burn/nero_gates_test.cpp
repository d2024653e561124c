/*
 * Checks how the binding's exported calls adapt to the engine version the fake reports. Each test
 * loads the fake into the fixture's engine folder, sets the fake's version number or parts, and
 * makes binding calls. It then compares what the fake recorded (calls reached, masks, entries,
 * track records) with what the caller gets back. One fake state serves every loop iteration of a
 * test, so the counters a case compares are reset before that case.
 */
#include <cstring>
#include <fstream>

#include "burn/iso_track_wrappers.h"
#include "burn/nero_version.h"
#include "engine_folder_fixture.h"

namespace tavix::burn::test {
namespace {

using NeroGates = EngineFolderTest;

// Sets the plain number and the four parts separately, since the gates below use one or the other;
// a test can pair number 6609 with parts 6.2.0.0.
void SetVersion(FakeEngineState* fake, std::uint32_t number, NeroVersion parts) {
  fake->version = number;
  fake->versionEx[0] = parts.major;
  fake->versionEx[1] = parts.minor;
  fake->versionEx[2] = parts.release;
  fake->versionEx[3] = parts.build;
}

struct DoneCase {
  std::uint32_t version;
  int calls;
};
// A calls value of 1 means the engine's NeroDone must be reached, and 0 means the binding skips
// it: 5564 through 5566 are skipped, while 5563 and 5567 bound that range.
constexpr DoneCase kDoneCases[] = {{5563, 1}, {5564, 0}, {5565, 0}, {5566, 0}, {5567, 1}};

TEST_F(NeroGates, DoneIsSkippedForThreeEngineVersions) {
  FakeEngineState* fake = LoadFake("full");
  ASSERT_NE(fake, nullptr);
  for (const auto& c : kDoneCases) {
    fake->version = c.version;
    fake->doneCalls = 0;
    // A skipped NeroDone gives 1 to the caller; a reached one gives the fake's doneResult, 0 by
    // default.
    EXPECT_EQ(NeroDone(), c.calls == 1 ? 0 : 1) << c.version;
    EXPECT_EQ(fake->doneCalls, c.calls) << c.version;
  }
}

TEST_F(NeroGates, MissingVersionExIsReadFromTheVersionNumber) {
  FakeEngineState* fake = LoadFake("no_version_ex");
  ASSERT_NE(fake, nullptr);
  // With no NeroGetAPIVersionEx in the library, the parts come from the number's decimal digits:
  // 5564 gives 5, 5, 6, 4.
  fake->version = 5564;
  std::uint16_t parts[4] = {};
  EXPECT_EQ(NeroGetAPIVersionEx(&parts[0], &parts[1], &parts[2], &parts[3], nullptr), 1);
  EXPECT_EQ(parts[0], 5);
  EXPECT_EQ(parts[1], 5);
  EXPECT_EQ(parts[2], 6);
  EXPECT_EQ(parts[3], 4);
}

// Engines before 5555 list and open drives in the old layout.
TEST_F(NeroGates, DriveEntriesAreConvertedForEnginesBefore5555) {
  FakeEngineState* fake = LoadFake("full");
  ASSERT_NE(fake, nullptr);
  for (std::uint32_t version : {5554u, 5555u}) {
    fake->version = version;
    NeroDriveList* list = NeroGetAvailableDrives();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 2u);
    const NeroDriveEntry& entry = list->entries[1];
    // At 5554 the fake lists old-layout entries, which the binding converts: the old name fills
    // all 32 characters, and read speeds gain a base of 150 with multiples turned into kilobytes
    // per second (8 × 150 = 1200).
    if (version == 5554) {
      EXPECT_STREQ(entry.deviceName, "OLD DRIVE NAME THAT FILLS ALL 32");
      EXPECT_EQ(entry.deviceId, 1u);
      EXPECT_EQ(entry.readSpeeds.count, 2u);
      EXPECT_EQ(entry.readSpeeds.baseSpeed, 150u);
      EXPECT_EQ(entry.readSpeeds.kilobytesPerSecond[1], 1200u);
    } else {
      EXPECT_STREQ(entry.deviceName, "NEW DRIVE");
    }
    ASSERT_NE(NeroOpenDevice(&entry), nullptr);
    // Opening converts back: the old entry keeps 31 name characters plus a terminator, and the
    // multiple 8 is recovered from 1200 / 150.
    if (version == 5554) {
      NeroOldDriveEntry old;
      std::memcpy(&old, fake->openedEntry, sizeof old);
      EXPECT_EQ(std::string(old.deviceName, 31), std::string(entry.deviceName, 31));
      EXPECT_EQ(old.deviceName[31], '\0');
      EXPECT_EQ(old.readSpeeds.multiples[1], 8u);
    } else {
      // In the current layout, the entry reaches the engine byte for byte.
      EXPECT_EQ(std::memcmp(fake->openedEntry, &entry, sizeof entry), 0);
    }
    NeroFreeMem(list);
  }
}

// The mask the caller passes, the one the fake must receive, what the fake's disc info reports,
// and what the binding hands back.
struct MaskCase {
  NeroVersion version;
  std::uint32_t asked, engineGets;
  std::uint32_t discReports, callerSees;
};
constexpr MaskCase kMaskCases[] = {
    {{6, 2, 0, 0}, kMediaDvdAny, 0x1C, 0x1C, kMediaDvdAny},
    {{6, 2, 0, 0}, kMediaCd, kMediaCd, 0xC, 0xC},
    {{5, 5, 10, 0}, kMediaDvdAny, 0xC, 0xC, kMediaDvdAny},
    {{5, 5, 10, 0}, kMediaDvdAny | kMediaCd, 0xC, 0x1C, kMediaDvdAny},
    {{6, 3, 0, 5}, kMediaDvdAny, kMediaDvdAny, 0x1C, 0x1C},
    {{6, 6, 0, 14}, kMediaDvdAny, kMediaDvdAny, kMediaDvdAny, kMediaDvdAny}};

TEST_F(NeroGates, MediaMasksFollowTheEnginesDvdNaming) {
  FakeEngineState* fake = LoadFake("full");
  ASSERT_NE(fake, nullptr);
  for (const auto& c : kMaskCases) {
    SetVersion(fake, 6609, c.version);
    NeroFreeMem(NeroGetAvailableDrivesEx(c.asked, nullptr));
    EXPECT_EQ(fake->receivedMask, c.engineGets) << c.version.major << "." << c.version.minor << "." << c.version.release;
    NeroBurnRecord record{};
    record.mediaMask = c.asked;
    EXPECT_EQ(NeroBurn(nullptr, kBurnIso, &record, 0, 0, nullptr), 0);
    EXPECT_EQ(fake->receivedMask, c.engineGets);
    EXPECT_EQ(record.mediaMask, c.engineGets);  // the record keeps the adapted mask
    fake->discMask = c.discReports;
    NeroCdInfo* info = NeroGetCDInfo(nullptr, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mediaMask, c.callerSees);
    NeroFreeMem(info);
  }
}

TEST_F(NeroGates, DvdLibraryIsHiddenWhileVersion5564ListsDrives) {
  FakeEngineState* fake = LoadFake("full");
  ASSERT_NE(fake, nullptr);
  // The file is written so the binding has something to hide.
  std::ofstream(engineFolder_ / "DVDR.DLL") << "x";
  for (std::uint32_t version : {5564u, 5565u}) {
    fake->version = version;
    NeroFreeMem(NeroGetAvailableDrivesEx(kMediaCd, nullptr));
    // At 5564 the fake finds DVDR.DLL missing while it lists drives, and afterwards the file is
    // back; at 5565 it stays in place throughout.
    EXPECT_EQ(fake->drivesRenamedAway, version == 5564 ? 1 : 0) << version;
    EXPECT_TRUE(std::filesystem::exists(engineFolder_ / "DVDR.DLL"));
  }
}

TEST_F(NeroGates, DeviceOptionThreeBecomesOneForEngine6600) {
  FakeEngineState* fake = LoadFake("full");
  ASSERT_NE(fake, nullptr);
  for (const NeroVersion v : {NeroVersion{6, 6, 0, 0}, NeroVersion{6, 6, 0, 1}}) {
    SetVersion(fake, 6600, v);
    std::int32_t value = 3;
    NeroSetDeviceOption(nullptr, 2, &value);
    // With number 6600 and build 0, the engine receives 1 where the caller passed 3, and the
    // caller's variable is rewritten to match; build 1 passes 3 through.
    EXPECT_EQ(fake->optionValue, v.build == 0 ? 1 : 3);
    EXPECT_EQ(value, fake->optionValue);
  }
}

// Engines up to 5.5.9.15 make tracks of the old interface; the binding hands them out wrapped, and
// wraps a current track again for the burn and the release on engines before 5.5.9.16.
TEST_F(NeroGates, TracksAreWrappedAt55915AndNotAt55920) {
  FakeEngineState* fake = LoadFake("full");
  ASSERT_NE(fake, nullptr);
  struct TrackCase {
    NeroVersion version;
    bool wrapped;
  };
  for (const TrackCase c : {TrackCase{{5, 5, 9, 15}, true}, TrackCase{{5, 5, 9, 20}, false}}) {
    SetVersion(fake, 5590, c.version);
    fake->tracksDestroyed = 0;
    NeroIsoTrack* track = NeroCreateIsoTrackEx(nullptr, "LMBackup", 0);
    ASSERT_NE(track, nullptr);
    // Current operation 21 reaches the old track's 13 through the wrapper, and the burn's operation
    // 13 the current track's 21 (or, unwrapped, the old object's own 13).
    EXPECT_EQ(CallTrackOperation(track, 21), c.wrapped ? 1013 : 1021);
    NeroBurnRecord record{};
    record.track = track;
    NeroBurn(nullptr, kBurnIso, &record, 0, 0, nullptr);
    EXPECT_EQ(record.track, track);
    // Either way the engine's operation 13 is its own old 13: through two adapters or directly.
    EXPECT_EQ(fake->burnTrackOperation13, 1013);
    // When wrapped, the engine receives an adapter in place of the caller's pointer, yet the
    // record given back holds the caller's track again.
    EXPECT_EQ(fake->burnTrack != track, c.wrapped);
    NeroFreeIsoTrack(track);
    // Wrapped: the engine's old object, the wrapper new and old adapters are all released.
    EXPECT_EQ(fake->tracksDestroyed, 1);
  }
  SetVersion(fake, 5590, {5, 5, 9, 15});
  fake->createFails = true;
  // A failed creation through the old interface gives the caller null rather than a wrapper.
  EXPECT_EQ(NeroCreateIsoTrackEx(nullptr, "LMBackup", 0), nullptr);
}

TEST_F(NeroGates, TrackRecordLosesItsFirstWordUpTo55925) {
  FakeEngineState* fake = LoadFake("full");
  ASSERT_NE(fake, nullptr);
  // With flag 0x80, the name argument carries this five-word record.
  const std::uint32_t record[5] = {7, 1, 2, 3, 4};
  for (const NeroVersion v : {NeroVersion{5, 5, 9, 25}, NeroVersion{5, 5, 9, 26}}) {
    SetVersion(fake, 5590, v);
    NeroIsoTrack* track = NeroCreateIsoTrackEx(nullptr, reinterpret_cast<const char*>(record), 0x80);
    std::uint32_t got[5];
    std::memcpy(got, fake->trackArgs, sizeof got);
    EXPECT_EQ(got[0], v.build == 25 ? 0u : 7u);
    EXPECT_EQ(got[4], 4u);
    NeroFreeIsoTrack(track);
  }
}

TEST_F(NeroGates, TypeNameFallbackIsAnEngineCopy) {
  ASSERT_NE(LoadFake("full"), nullptr);
  // The name returned for kMediaCd is released with NeroFreeMem, like any engine-made memory.
  char* name = NeroGetTypeNameOfMedia(kMediaCd, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "CD-R/RW");
  NeroFreeMem(name);
}

}  // namespace
}  // namespace tavix::burn::test
