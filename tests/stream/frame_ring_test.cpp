/*
 * Exercises the frame ring through its public calls: each test allocates a ring, writes frames
 * with PutFrame, then reads back the slot order, the newest slot, the stored bytes and
 * descriptors, and the effect of Free. The expected values assume a ring of PREALARM_SLOTS slots
 * that the write index walks round. These tests take that to be 20 slots, since 20 writes bring
 * the write index back to 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stream/frame_ring.h"

namespace {

// One ordering check: how many frames to write into a fresh ring, the count passed to
// OrderedSlots, and the slots it must return.
struct RingCase {
  int framesWritten;       // since the program started
  WORD framesThisSession;  // the alarm recorder's count, capped at 21
  std::vector<WORD> want;  // slots, oldest first
};

// Consecutive slot numbers that wrap at the ring size, so Range(5, 20) gives 5 to 19 and then 0 to
// 4.
std::vector<WORD> Range(WORD from, WORD count) {
  std::vector<WORD> v;
  for (WORD i = 0; i < count; ++i) v.push_back((from + i) % PREALARM_SLOTS);
  return v;
}

TEST(FrameRing, OrdersSlotsOldestFirst) {
  // With a full session the oldest slot is the write index: 25 writes leave it at 5, so {25, 21}
  // wants 5 to 19 then 0 to 4. With a smaller count the expected slots run from 0 up to the write
  // index, which gives five slots in both later-session cases.
  const RingCase cases[] = {
      {0, 0, {}},
      {5, 5, Range(0, 5)},
      {19, 19, Range(0, 19)},
      {20, 20, Range(0, 20)},
      {25, 21, Range(5, 20)},
      {40, 21, Range(0, 20)},
      // A later session: the write index went on while the count started again.
      {25, 3, Range(0, 5)},
      {45, 2, Range(0, 5)},
  };
  for (const RingCase& c : cases) {
    CFrameRing ring;
    ASSERT_EQ(ring.Allocate(), 1);
    const BYTE byte = 1;
    for (int i = 0; i < c.framesWritten; ++i) ring.PutFrame({&byte, 1}, FrameDescriptor{});
    WORD slots[PREALARM_SLOTS];
    const WORD n = ring.OrderedSlots(c.framesThisSession, slots);
    EXPECT_EQ(std::vector<WORD>(slots, slots + n), c.want) << c.framesWritten << " frames, " << c.framesThisSession;
  }
}

TEST(FrameRing, NewestIsBeforeTheWriteIndex) {
  CFrameRing ring;
  ASSERT_EQ(ring.Allocate(), 1);
  const BYTE byte = 1;
  for (int i = 0; i < 20; ++i) ring.PutFrame({&byte, 1}, FrameDescriptor{});
  // Twenty writes wrap the write index back to 0, and the newest slot is the one just before it,
  // here 19.
  EXPECT_EQ(ring.WriteIndex(), 0);
  EXPECT_EQ(ring.NewestSlot(), 19);
  ring.PutFrame({&byte, 1}, FrameDescriptor{});
  EXPECT_EQ(ring.NewestSlot(), 0);
}

TEST(FrameRing, StoresBoundedFramesWithTheirDescriptor) {
  CFrameRing ring;
  ASSERT_EQ(ring.Allocate(), 1);
  std::vector<BYTE> big(PREALARM_SLOT_SIZE + 100, 0xAB);
  FrameDescriptor fields;
  fields.dwSequence = 9;
  fields.dwTimeStamp = 1234;
  fields.bChannel = 3;
  const WORD slot = ring.PutFrame(big, fields);
  const FrameDescriptor& d = ring.Descriptor(slot);
  EXPECT_EQ(d.dwLength, PREALARM_SLOT_SIZE);
  // The test expects the ring to set the length and magic itself and to store sequence 0, whatever
  // the caller passed.
  EXPECT_EQ(d.dwSequence, 0u);
  EXPECT_EQ(d.dwMagic, FRAME_DESCRIPTOR_MAGIC);
  EXPECT_EQ(d.dwTimeStamp, 1234u);
  EXPECT_EQ(d.bChannel, 3);
  EXPECT_EQ(ring.Slot(slot)[PREALARM_SLOT_SIZE - 1], 0xAB);
}

TEST(FrameRing, FrameWithoutPictureKeepsNoBytes) {
  CFrameRing ring;
  ASSERT_EQ(ring.Allocate(), 1);
  const std::vector<BYTE> stale(500, 0x55);
  FrameDescriptor fields;
  fields.dwNoPicture = 1;
  // The no-picture flag makes the ring keep no bytes, even though 500 were passed.
  const WORD slot = ring.PutFrame(stale, fields);
  EXPECT_EQ(ring.Descriptor(slot).dwLength, 0u);
  EXPECT_EQ(ring.Descriptor(slot).dwNoPicture, 1u);
}

TEST(FrameRing, FreeReleasesEverything) {
  CFrameRing ring;
  ASSERT_EQ(ring.Allocate(), 1);
  // A second Allocate on an allocated ring and a second Free on a freed one both return 1.
  EXPECT_EQ(ring.Allocate(), 1);
  EXPECT_EQ(ring.Free(), 1);
  EXPECT_FALSE(ring.Allocated());
  EXPECT_EQ(ring.Free(), 1);
}

}  // namespace
