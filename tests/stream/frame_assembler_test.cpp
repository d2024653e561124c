/*
 * Tests FrameAssembler, which splits a received byte stream of header-plus-JPEG frames into whole
 * JPEGs in one of two slots, for both header layouts chosen through CRtpHeader::m_fNewHeader.
 * StreamDriver plays the receiving thread. It copies the next part of the stream into the span
 * ReadSpace offers and calls Consume with the count. On kFrameDone it records the finished slot
 * and calls BeginFrame on the other. Bytes beyond a frame's end in the same read are kept as a
 * carry for the next frame, and a bad payload puts the assembler into skipping until the next JPEG
 * end marker.
 */
#include "stream/frame_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "stream_test_support.h"

using tavix::stream::FrameAssembler;

namespace tavix::stream::test {
namespace {

// A JPEG-shaped payload: FF D8 FF DB, filler that never holds FF, FF D9.
std::vector<BYTE> FakeJpeg(std::size_t size, BYTE seed = 1, BYTE fourth = 0xDB) {
  std::vector<BYTE> j(size);
  // (i*7+seed)&0x7F keeps every filler byte below 0x80, so 0xFF appears only in the marker bytes
  // set below.
  for (std::size_t i = 0; i < size; ++i) j[i] = static_cast<BYTE>((i * 7 + seed) & 0x7F);
  j[0] = 0xFF;
  j[1] = 0xD8;
  j[2] = 0xFF;
  // 0xDB makes the start FF D8 FF DB, a quantisation-table marker after the start of image;
  // passing 0xE0 gives the start the assembler drops.
  j[3] = fourth;
  j[size - 2] = 0xFF;
  j[size - 1] = 0xD9;
  return j;
}

std::vector<BYTE> NewHeader(std::size_t length, BYTE channel = 1) {
  // The new layout's length field is 16 bits, while OldHeader carries a 32-bit length; only the
  // old layout can therefore claim 0xFFFFFFFF, as FrameLargerThanTheSlotIsPassedOver does.
  return Bytes().u16(1).u16(static_cast<unsigned>(length)).u8(channel).u8(0).u16(0x0020).u32(40).data;
}
std::vector<BYTE> OldHeader(std::size_t length, BYTE channel = 1) {
  return Bytes().u32(0x0001 | 0x0040).u32(static_cast<std::uint32_t>(length)).u8(channel).data;
}
std::vector<BYTE> Header(bool newLayout, std::size_t length, BYTE channel = 1) {
  return newLayout ? NewHeader(length, channel) : OldHeader(length, channel);
}
std::vector<BYTE> Frame(bool newLayout, const std::vector<BYTE>& jpeg, BYTE channel) {
  return Bytes().raw(Header(newLayout, jpeg.size(), channel)).raw(jpeg).data;
}

struct Delivered {
  BYTE channel;
  std::vector<BYTE> jpeg;
};

// Plays the get thread: each read takes the next planned size (then 1400 each), bounded
// by the read space and the bytes left; the run ends when a read finds no bytes left.
class StreamDriver {
 public:
  // Two slots of SOCKET_BUFFER_SIZE bytes each. The driver calls Reset and then BeginFrame on slot
  // 0 before the first read.
  explicit StreamDriver(bool newLayout) : assembler(parser), slots(2, std::vector<BYTE>(SOCKET_BUFFER_SIZE)) {
    parser.m_fNewHeader = newLayout ? 1 : 0;
    assembler.Reset();
    assembler.BeginFrame(slots[0], &infos[0]);
  }

  // Appends well-formed frames of channel 15, the last of which are never read: the
  // stream goes on past the frames a test looks at.
  void AddTail() {
    const bool newLayout = parser.m_fNewHeader != 0;
    const auto filler = Frame(newLayout, FakeJpeg(300, 9), 15);
    for (int i = 0; i < 16; ++i) stream.insert(stream.end(), filler.begin(), filler.end());
    // Holding back 3 of the 16 filler frames leaves bytes after every frame a test reads.
    // TwoFramesInOneReadTheSecondWaitsForTheNextRead shows that a carried frame is delivered only
    // on a later read.
    reserve = 3 * filler.size();
  }

  // Runs one read; false when the stream had no bytes for it.
  bool ReadOnce(std::size_t planned) {
    const std::span<BYTE> space = assembler.ReadSpace();
    // The readable bytes lie between pos and the held-back reserve; the count is 0 once pos
    // reaches the reserve.
    const std::size_t left = stream.size() - pos > reserve ? stream.size() - pos - reserve : 0;
    // A read is cut to the smallest of the plan, the free read space and the readable bytes; for
    // example, planned 1400 with 900 readable reads 900.
    const std::size_t n = std::min({planned, space.size(), left});
    if (n == 0) return false;
    std::memcpy(space.data(), stream.data() + pos, n);
    pos += n;
    ++reads;
    const FrameAssembler::Result r = assembler.Consume(n);
    streamBytes += r.streamBytes;
    // kHeaderTooLong ends the run and is flagged so tests can assert it never occurs.
    if (r.outcome == FrameAssembler::Outcome::kHeaderTooLong) {
      headerTooLong = true;
      return false;
    }
    if (r.outcome == FrameAssembler::Outcome::kFrameDone) {
      const SocketFrameInfo& info = infos[write];
      // The reported length must fit the slot; the delivered JPEG is the slot's first
      // dwFrameLength bytes.
      EXPECT_LE(info.dwFrameLength, slots[write].size());
      frames.push_back({info.bChannel, std::vector<BYTE>(slots[write].begin(),
                                                         slots[write].begin() + static_cast<long>(info.dwFrameLength))});
      // Toggles between 0 and 1: the finished slot keeps its frame and the other slot is begun for
      // the next one.
      write ^= 1;
      assembler.BeginFrame(slots[write], &infos[write]);
    }
    return true;
  }

  void Run(const std::vector<std::size_t>& plan = {}) {
    AddTail();
    for (std::size_t planned : plan)
      if (!ReadOnce(planned)) return;
    // After the plan, reads go on at STREAM_RECV_CHUNK until no bytes are left or a header is too
    // long; the guard stops the loop after 10000 reads.
    for (int guard = 0; guard < 10000 && ReadOnce(STREAM_RECV_CHUNK); ++guard) {
    }
  }

  std::vector<BYTE> stream;
  CRtpHeader parser;
  FrameAssembler assembler;
  std::vector<std::vector<BYTE>> slots;
  SocketFrameInfo infos[2];
  int write = 0;
  std::size_t pos = 0;
  std::size_t reserve = 0;
  int reads = 0;
  DWORD streamBytes = 0;
  bool headerTooLong = false;
  std::vector<Delivered> frames;
};

std::vector<BYTE> Channels(const std::vector<Delivered>& frames) {
  std::vector<BYTE> out;
  for (const auto& f : frames) out.push_back(f.channel);
  return out;
}

class FrameAssemblerTest : public ::testing::Test {
 protected:
  StreamStateFixture fixture;
};

// Chunks of 1400, 999, 300 and 64 bytes cut headers and payloads at many points in both layouts,
// and the first two frames must still arrive byte for byte.
TEST_F(FrameAssemblerTest, DeliversWholeFramesWhateverTheReadSizes) {
  for (bool newLayout : {true, false}) {
    for (std::size_t chunk : {1400u, 999u, 300u, 64u}) {
      StreamDriver d(newLayout);
      const auto j1 = FakeJpeg(3000, 1), j2 = FakeJpeg(50, 2), j3 = FakeJpeg(1500, 3);
      d.stream = Bytes().raw(Frame(newLayout, j1, 1)).raw(Frame(newLayout, j2, 2)).raw(Frame(newLayout, j3, 3)).data;
      // Only the first read starts at a header; the rest are cut where the plan says.
      d.Run(std::vector<std::size_t>(100, chunk));
      EXPECT_FALSE(d.headerTooLong) << chunk;
      ASSERT_GE(d.frames.size(), 2u) << "new=" << newLayout << " chunk=" << chunk;
      EXPECT_EQ(d.frames[0].jpeg, j1);
      EXPECT_EQ(d.frames[1].jpeg, j2);
    }
  }
}

TEST_F(FrameAssemblerTest, FirstHeaderSplitAtEveryOffset) {
  for (bool newLayout : {true, false}) {
    const auto j1 = FakeJpeg(600, 1), j2 = FakeJpeg(700, 2);
    const std::size_t headerSize = Header(newLayout, 0).size();
    // split runs from 1 to three bytes past the header, so the first read ends inside the header,
    // exactly at its end, or inside the JPEG's four leading bytes.
    for (std::size_t split = 1; split <= headerSize + 3; ++split) {
      StreamDriver d(newLayout);
      d.stream = Bytes().raw(Frame(newLayout, j1, 1)).raw(Frame(newLayout, j2, 2)).raw(Frame(newLayout, j1, 3)).data;
      d.Run({split});
      SCOPED_TRACE(testing::Message() << "new=" << newLayout << " split=" << split);
      // A header cut by the end of its read, or ending with it, is joined with the
      // next read.
      EXPECT_FALSE(d.headerTooLong);
      ASSERT_GE(d.frames.size(), 2u);
      EXPECT_EQ(Channels(d.frames)[0], 1);
      EXPECT_EQ(d.frames[0].jpeg, j1);
      EXPECT_EQ(d.frames[1].jpeg, j2);
    }
  }
}

TEST_F(FrameAssemblerTest, NextHeaderSplitAtEveryOffsetIsJoinedThroughTheCarry) {
  for (bool newLayout : {true, false}) {
    const auto j1 = FakeJpeg(900, 1), j2 = FakeJpeg(400, 2);
    const auto f1 = Frame(newLayout, j1, 1);
    const std::size_t headerSize = Header(newLayout, 0).size();
    for (std::size_t k = 1; k < headerSize; ++k) {
      StreamDriver d(newLayout);
      d.stream = Bytes().raw(f1).raw(Frame(newLayout, j2, 2)).raw(Frame(newLayout, j1, 3)).data;
      // The first read takes the whole first frame plus k bytes of the second header, so that
      // header's start reaches the next read through the carry.
      d.Run({f1.size() + k});
      SCOPED_TRACE(testing::Message() << "new=" << newLayout << " k=" << k);
      EXPECT_FALSE(d.headerTooLong);
      ASSERT_GE(d.frames.size(), 2u);
      EXPECT_EQ(d.frames[1].channel, 2);
      EXPECT_EQ(d.frames[1].jpeg, j2);
    }
  }
}

TEST_F(FrameAssemblerTest, TwoFramesInOneReadTheSecondWaitsForTheNextRead) {
  for (bool newLayout : {true, false}) {
    StreamDriver d(newLayout);
    const auto j1 = FakeJpeg(100, 1), j2 = FakeJpeg(120, 2), j3 = FakeJpeg(90, 3);
    const auto f1 = Frame(newLayout, j1, 1), f2 = Frame(newLayout, j2, 2);
    d.stream = Bytes().raw(f1).raw(f2).raw(Frame(newLayout, j3, 3)).data;
    ASSERT_TRUE(d.ReadOnce(f1.size() + f2.size()));
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.frames[0].jpeg, j1);
    // The second frame, read together with the first, is kept as carry rather than delivered by
    // the same Consume. The next read of 5 bytes delivers it, and those 5 bytes become the new
    // carry.
    EXPECT_EQ(d.assembler.CarryCount(), f2.size());
    ASSERT_TRUE(d.ReadOnce(5));
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[1].jpeg, j2);
    EXPECT_EQ(d.frames[1].channel, 2);
    EXPECT_EQ(d.assembler.CarryCount(), 5u);
  }
}

TEST_F(FrameAssemblerTest, PayloadNotStartingFFD8IsSkippedThroughTheNextFFD9) {
  for (bool newLayout : {true, false}) {
    auto bad = FakeJpeg(500, 1);
    bad[0] = 0x12;
    bad[1] = 0x34;
    const auto good = FakeJpeg(300, 2);
    const auto badFrame = Frame(newLayout, bad, 1);
    StreamDriver d(newLayout);
    d.stream = Bytes().raw(badFrame).raw(Frame(newLayout, good, 2)).raw(Frame(newLayout, good, 3)).data;
    // A payload starting 12 34 instead of FF D8 starts a skip to the next FF D9, which ends the
    // bad frame, so channel 2 is the first frame delivered.
    d.Run({40});
    EXPECT_TRUE(d.assembler.Skipping() || !d.frames.empty());
    ASSERT_GE(d.frames.size(), 1u) << newLayout;
    EXPECT_EQ(d.frames[0].channel, 2);
    EXPECT_EQ(d.frames[0].jpeg, good);
  }
}

TEST_F(FrameAssemblerTest, EndMarkerSplitAcrossReadsIsNotFound) {
  auto bad = FakeJpeg(500, 1);
  bad[0] = 0x12;
  const auto good = FakeJpeg(300, 2);
  const auto badFrame = Frame(true, bad, 1);
  StreamDriver d(true);
  d.stream = Bytes().raw(badFrame).raw(Frame(true, good, 2)).raw(Frame(true, good, 3)).raw(Frame(true, good, 4)).data;
  // The bad frame's FF ends one read, its D9 begins the next: the skip runs on to the
  // second frame's end, so the third frame is the first delivered.
  d.Run({40, badFrame.size() - 41});
  // The two reads total 40 + (size - 41) = size - 1 bytes, ending on the FF just before the D9.
  ASSERT_GE(d.frames.size(), 1u);
  EXPECT_EQ(d.frames[0].channel, 3);
}

// A payload starting FF D8 FF E0 is dropped as one frame without skipping, so the next frame's
// header is read normally.
TEST_F(FrameAssemblerTest, JpegWithoutQuantisationTablesFirstIsDroppedWithoutSkipping) {
  for (bool newLayout : {true, false}) {
    const auto jfif = FakeJpeg(200, 1, 0xE0);
    const auto good = FakeJpeg(300, 2);
    StreamDriver d(newLayout);
    d.stream = Bytes().raw(Frame(newLayout, jfif, 1)).raw(Frame(newLayout, good, 2)).raw(Frame(newLayout, good, 3)).data;
    // The dropped frame's read ends at its end, so the next read begins at a header.
    d.Run({Frame(newLayout, jfif, 1).size()});
    EXPECT_FALSE(d.assembler.Skipping());
    ASSERT_GE(d.frames.size(), 1u);
    EXPECT_EQ(d.frames[0].channel, 2);
    // Consume still reports stream bytes across the dropped frame.
    EXPECT_EQ(d.streamBytes > 0, true);
  }
}

TEST_F(FrameAssemblerTest, ZeroLengthHeaderCarriesItsPayloadAsTheNextHeader) {
  for (bool newLayout : {true, false}) {
    const auto payload = Bytes().u8(0xFF).u8(0xD8).u8(0x11).u8(0x22).data;
    StreamDriver d(newLayout);
    // A header claiming length 0 makes the bytes after it the start of the next header. All four
    // payload bytes stay in the carry, and nothing is delivered or skipped.
    d.stream = Bytes().raw(Header(newLayout, 0)).raw(payload).raw(FakeJpeg(100)).data;
    ASSERT_TRUE(d.ReadOnce(Header(newLayout, 0).size() + payload.size()));
    EXPECT_TRUE(d.frames.empty());
    EXPECT_EQ(d.assembler.CarryCount(), payload.size());
    EXPECT_FALSE(d.assembler.Skipping());
  }
}

TEST_F(FrameAssemblerTest, AReadEndingWithItsHeaderTakesTheJpegFromTheNextReads) {
  for (bool newLayout : {true, false}) {
    StreamDriver d(newLayout);
    const auto j1 = FakeJpeg(300, 1);
    const auto f1 = Frame(newLayout, j1, 1);
    d.stream = Bytes().raw(f1).raw(Frame(newLayout, FakeJpeg(100), 2)).data;
    // A read holding only the header leaves the assembler Completing with an empty carry; the JPEG
    // is taken from the reads that follow.
    ASSERT_TRUE(d.ReadOnce(Header(newLayout, 0).size()));
    EXPECT_TRUE(d.assembler.Completing());
    EXPECT_EQ(d.assembler.CarryCount(), 0u);
    d.Run();
    ASSERT_GE(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].jpeg, j1);
    EXPECT_EQ(d.frames[1].channel, 2);
  }
}

TEST_F(FrameAssemblerTest, AHeaderWithoutItsJpegIsDroppedAndTheStreamPicksUpLater) {
  for (bool newLayout : {true, false}) {
    StreamDriver d(newLayout);
    // The header claims 300 bytes, but the next frame follows at once. Whatever is lost after it,
    // the stream must recover: the last delivered frame is a whole channel-15 filler.
    const auto h = Header(newLayout, 300);
    d.stream = Bytes().raw(h).raw(Frame(newLayout, FakeJpeg(100), 2)).raw(Frame(newLayout, FakeJpeg(100), 3)).data;
    ASSERT_TRUE(d.ReadOnce(h.size()));
    d.Run();
    EXPECT_FALSE(d.headerTooLong);
    ASSERT_FALSE(d.frames.empty());
    EXPECT_EQ(d.frames.back().channel, 15);
    EXPECT_EQ(d.frames.back().jpeg, FakeJpeg(300, 9));
  }
}

TEST_F(FrameAssemblerTest, RejectedNewHeaderResynchronisesOnTheNextJpegEnd) {
  StreamDriver d(true);
  const auto good = FakeJpeg(200, 2);
  // The first 8 bytes form a new-layout header whose first field is 7 instead of 1, which is
  // rejected. The JPEG after it is passed over to its FF D9, so channel 2 is the first frame
  // delivered.
  d.stream = Bytes().u16(7).u16(0).u16(0).u16(0).raw(FakeJpeg(100)).raw(Frame(true, good, 2)).raw(Frame(true, good, 3)).data;
  d.Run({8});
  EXPECT_FALSE(d.headerTooLong);
  ASSERT_GE(d.frames.size(), 1u);
  EXPECT_EQ(d.frames[0].channel, 2);
}

TEST_F(FrameAssemblerTest, FrameLargerThanTheSlotIsPassedOver) {
  const auto good = FakeJpeg(200, 2);
  struct Case {
    std::size_t claimed;  // old layout: any 32-bit length
    std::size_t actual;
  };
  // Claimed lengths above the slot size are passed over whatever the real payload: one byte over
  // with a matching payload, and 0xFFFFFFFF or 0x7FFFFFFF claimed over 500 or 2000 bytes. The next
  // good frame, channel 2, must come through whole.
  const Case cases[] = {{SOCKET_BUFFER_SIZE + 1, SOCKET_BUFFER_SIZE + 1}, {0xFFFFFFFF, 500}, {0x7FFFFFFF, 2000}};
  for (const auto& c : cases) {
    StreamDriver d(false);
    d.stream = Bytes().raw(OldHeader(c.claimed)).raw(FakeJpeg(c.actual)).raw(Frame(false, good, 2)).raw(Frame(false, good, 3)).data;
    d.Run();
    EXPECT_FALSE(d.headerTooLong);
    ASSERT_GE(d.frames.size(), 1u) << c.claimed;
    EXPECT_EQ(d.frames[0].channel, 2);
    EXPECT_EQ(d.frames[0].jpeg, good);
  }
}

TEST_F(FrameAssemblerTest, LargestFrameThatFitsTheSlotIsDelivered) {
  StreamDriver d(false);
  // A JPEG of exactly SOCKET_BUFFER_SIZE bytes fills a slot and is still delivered.
  const auto big = FakeJpeg(SOCKET_BUFFER_SIZE, 5);
  d.stream = Bytes().raw(Frame(false, big, 1)).raw(Frame(false, FakeJpeg(100), 2)).data;
  d.Run();
  ASSERT_GE(d.frames.size(), 1u);
  EXPECT_EQ(d.frames[0].jpeg, big);
}

TEST_F(FrameAssemblerTest, ShortPayloadWaitsForFourBytesBeforeTheJpegTest) {
  struct Case {
    std::vector<BYTE> firstBytes;  // the payload bytes in the header's read
    bool delivered;
  };
  // One, two or three bytes of FF D8 FF after the header are too few for the JPEG test, so the
  // frame waits and arrives whole. A first byte of 0x00 fails the test, and channel 1 is lost.
  const Case cases[] = {{{0xFF}, true}, {{0xFF, 0xD8}, true}, {{0xFF, 0xD8, 0xFF}, true}, {{0x00}, false}};
  for (const auto& c : cases) {
    StreamDriver d(true);
    const auto jpeg = FakeJpeg(300, 4);
    d.stream = Bytes().raw(Frame(true, jpeg, 1)).raw(Frame(true, FakeJpeg(100), 2)).raw(Frame(true, FakeJpeg(100), 3)).data;
    if (c.firstBytes[0] == 0x00) d.stream[NewHeader(0).size()] = 0x00;
    d.Run({NewHeader(0).size() + c.firstBytes.size()});
    ASSERT_FALSE(d.frames.empty());
    EXPECT_EQ(d.frames[0].channel == 1, c.delivered) << c.firstBytes.size();
  }
}

TEST_F(FrameAssemblerTest, FramesShorterThanAJpegMarkerAreDropped) {
  StreamDriver d(false);
  // A 2-byte payload FF D8 is shorter than the 4 bytes the JPEG test needs, so it is dropped and
  // channel 2 comes first.
  d.stream = Bytes().raw(OldHeader(2)).u8(0xFF).u8(0xD8).raw(Frame(false, FakeJpeg(100), 2)).raw(Frame(false, FakeJpeg(100), 3)).data;
  d.Run({OldHeader(2).size() + 2});
  ASSERT_FALSE(d.frames.empty());
  EXPECT_EQ(d.frames[0].channel, 2);
}

}  // namespace
}  // namespace tavix::stream::test
