/*
 * Checks how drive entries are converted between the old and current engine layouts, and how track
 * wrappers map operation numbers between the two interfaces. The drive tests fill one entry and
 * check how names are cut, how speed lists are clamped and which speed is kept last. The wrapper
 * tests build a fake track whose operation n returns 500 + n + its first argument, so each
 * forwarded call shows which old slot it reached.
 */
#include <cstring>
#include <string>

#include "burn/drive_entry_convert.h"
#include "burn/iso_track_wrappers.h"
#include "engine_folder_fixture.h"

namespace tavix::burn::test {
namespace {

// ConvertOldDriveList takes its storage from the engine.
using DriveConversion = EngineFolderTest;

TEST_F(DriveConversion, OldEntriesWidenToTheCurrentLayout) {
  ASSERT_NE(LoadFake("full"), nullptr);
  NeroOldDriveList old{};
  old.count = 1;
  std::strcpy(old.entries[0].deviceName, "SHORT");
  std::memcpy(old.entries[0].hostAdapterName, "ABCDEFGH", 8);
  old.entries[0].hostAdapterNumber = 72;
  old.entries[0].driveLetter = 'E';
  old.entries[0].mediaSupport = 1456;
  // The old array holds 20 speeds, so the count is cut to 20. Each kilobytes-per-second value is
  // the multiple times the 150 base: 20 × 150 = 3000.
  old.entries[0].writeSpeeds.count = 30;  // more than the old array holds
  for (int k = 0; k < 20; ++k) old.entries[0].writeSpeeds.multiples[k] = k + 1;
  NeroDriveList* list = ConvertOldDriveList(&old);
  ASSERT_NE(list, nullptr);
  const NeroDriveEntry& entry = list->entries[0];
  EXPECT_STREQ(entry.deviceName, "SHORT");
  EXPECT_STREQ(entry.hostAdapterName, "ABC");
  EXPECT_EQ(entry.hostAdapterNumber, 72u);
  EXPECT_EQ(entry.driveLetter, 'E');
  EXPECT_EQ(entry.mediaSupport, 1456u);
  EXPECT_EQ(entry.readSpeeds.count, 0u);  // no speeds
  EXPECT_EQ(entry.readSpeeds.baseSpeed, 150u);
  EXPECT_EQ(entry.writeSpeeds.count, 20u);
  EXPECT_EQ(entry.writeSpeeds.multiples[19], 20u);
  EXPECT_EQ(entry.writeSpeeds.kilobytesPerSecond[19], 3000u);
  NeroFreeMem(list);
  EXPECT_EQ(ConvertOldDriveList(nullptr), nullptr);
}

// The 25 read speeds are cut to 20: slots 0 to 18 keep 100 to 118, and slot 19 gets the last one,
// 124. The 40-character name is cut to 31 characters.
TEST(MakeOldDriveInfo, KeepsTheFirst19SpeedsAndTheFastestAndCutsTheName) {
  NeroDriveEntry entry{};
  const std::string name(40, 'N');
  std::memcpy(entry.deviceName, name.c_str(), name.size());
  entry.readSpeeds.count = 25;
  for (int k = 0; k < 25; ++k) entry.readSpeeds.multiples[k] = 100 + k;
  entry.writeSpeeds.count = 3;
  for (int k = 0; k < 3; ++k) entry.writeSpeeds.multiples[k] = 10 + k;
  entry.capabilities = 88;
  NeroOldDriveEntry* old = MakeOldDriveInfo(&entry);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(std::string(old->deviceName), std::string(31, 'N'));
  EXPECT_EQ(old->readSpeeds.count, 20u);
  for (int k = 0; k < 19; ++k) EXPECT_EQ(old->readSpeeds.multiples[k], 100u + k);
  EXPECT_EQ(old->readSpeeds.multiples[19], 124u);
  EXPECT_EQ(old->writeSpeeds.count, 3u);
  EXPECT_EQ(old->writeSpeeds.multiples[2], 12u);
  EXPECT_EQ(old->capabilities, 88u);
  std::free(old);

  // A count past the list's 64 speeds takes the last one the list holds.
  entry.readSpeeds.count = 1000;
  entry.readSpeeds.multiples[63] = 63;
  old = MakeOldDriveInfo(&entry);
  EXPECT_EQ(old->readSpeeds.multiples[19], 63u);
  std::free(old);
  EXPECT_EQ(MakeOldDriveInfo(nullptr), nullptr);
}

// A stand-in track of the old interface: operation n answers 500 + n and records its arguments.
struct OldTrack {
  NeroIsoTrack base;
  int destroyed = 0;
};
std::intptr_t OldDestroy(NeroIsoTrack* self, const std::intptr_t*) {
  ++reinterpret_cast<OldTrack*>(self)->destroyed;
  return 0;
}
template <int N>
std::intptr_t OldAnswer(NeroIsoTrack*, const std::intptr_t* args) {
  return 500 + N + args[0];
}
// Slot 0 destroys the track, and each slot k from 1 up answers 500 + k plus its first argument.
template <int... N>
constexpr NeroTrackOperation kOld[] = {OldDestroy, OldAnswer<N + 1>...};

// Expands the index sequence 0..count-2, so the table has exactly the given number of operations.
template <int... N>
const NeroTrackOperation* OldTable(std::integer_sequence<int, N...>) {
  return kOld<N...>;
}

TEST(IsoTrackWrappers, NewWrapperForwardsAndAnswersDefaults) {
  OldTrack old{{OldTable(std::make_integer_sequence<int, kOldTrackOperationCount - 1>{})}};
  NeroIsoTrack* wrapper = CIsoTrackWrapperNew::Create(&old.base);
  ASSERT_NE(wrapper, nullptr);
  struct Forwarded {
    int current, old;
  };
  // Each pair maps a current operation to the old slot it reaches; for example, current 21 answers
  // 526, which is 500 + old 13 + 5.
  for (const Forwarded f : {Forwarded{1, 1}, Forwarded{4, 4}, Forwarded{10, 10}, Forwarded{11, 11},
                            Forwarded{21, 13}, Forwarded{27, 19}})
    EXPECT_EQ(CallTrackOperation(wrapper, f.current, {5}), 500 + f.old + 5) << f.current;
  for (int defaulted : {5, 6, 7, 8, 12, 13, 14, 20, 28}) EXPECT_EQ(CallTrackOperation(wrapper, defaulted), 0);
  std::uint32_t outputs[8];
  // The outputs are filled with 0xFF first, so the zeros that operation 29 writes can be seen.
  std::memset(outputs, 0xFF, sizeof outputs);
  std::intptr_t pointers[8];
  for (int k = 0; k < 8; ++k) pointers[k] = reinterpret_cast<std::intptr_t>(&outputs[k]);
  EXPECT_EQ(wrapper->operations[29](wrapper, pointers), 0);
  for (std::uint32_t value : outputs) EXPECT_EQ(value, 0u);
  EXPECT_EQ(old.destroyed, 0);  // never reached the old track
  DeleteIsoTrackObject(wrapper);
  EXPECT_EQ(old.destroyed, 1);  // the wrapper owned it
}

TEST(IsoTrackWrappers, OldWrapperWithoutOwnershipLeavesTheTrack) {
  OldTrack current{{OldTable(std::make_integer_sequence<int, kTrackOperationCount - 1>{})}};
  NeroIsoTrack* wrapper = CIsoTrackWrapperOld::Create(&current.base, false);
  ASSERT_NE(wrapper, nullptr);
  // Going the other way, old 13 reaches current 21 and old 19 reaches current 27. Operation 9
  // writes zero to both of its outputs.
  EXPECT_EQ(CallTrackOperation(wrapper, 13), 521);
  EXPECT_EQ(CallTrackOperation(wrapper, 19), 527);
  EXPECT_EQ(CallTrackOperation(wrapper, 12), 0);
  std::uint32_t a = 9, b = 9;
  EXPECT_EQ(CallTrackOperation(wrapper, 9, {reinterpret_cast<std::intptr_t>(&a), reinterpret_cast<std::intptr_t>(&b)}), 0);
  EXPECT_EQ(a + b, 0u);
  DeleteIsoTrackObject(wrapper);
  EXPECT_EQ(current.destroyed, 0);
  EXPECT_EQ(CallTrackOperation(&current.base, 2), 502);  // still usable
}

}  // namespace
}  // namespace tavix::burn::test
