/*
 * Drives the device simulator over loopback and checks the video stream it sends. Each test starts
 * a Devsim with its options and logs in for a session. It sets resolution and header variant
 * through Getdeviceinfo or the Set*.cgi targets, then reads the stream on a second connection. The
 * little-endian readers feed two header parsers, which give where a frame's JPEG begins and what
 * its length field says, so tests walk frame to frame by adding the two. Fault tests steer the
 * simulator through setControl and check its request log afterwards.
 */
#include <turbojpeg.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "support/devsim_fixture.h"
#include "support/loopback_client.h"

namespace tavix::testsupport {
namespace {

// Little-endian: the byte at i is the low half, so bytes 0x34 0x12 give 0x1234.
unsigned u16At(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) | static_cast<unsigned char>(s[i + 1]) << 8;
}

// Little-endian too: the loop starts from the byte at i+3, which ends up as the high byte after
// three shifts.
std::uint32_t u32At(const std::string& s, std::size_t i) {
  std::uint32_t v = 0;
  for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(s[i + b]);
  return v;
}

// Where a frame's JPEG starts and how long the header says it is.
struct FrameStart {
  std::size_t headerLength = 0;
  std::size_t jpegLength = 0;
};

// The flags word sits at offset 6 and the 16-bit JPEG length at offset 2; the header is 8 fixed
// bytes plus one field per set flag, so flags 0x000E give 8+2+2+2 = 14.
FrameStart readNewHeader(const std::string& s, std::size_t at) {
  unsigned flags = u16At(s, at + 6);
  std::size_t length = 8;
  for (auto [bit, size] : {std::pair{0x2u, 2}, {0x4u, 2}, {0x8u, 2}, {0x20u, 4}, {0x40u, 4}, {0x80u, 16}, {0x100u, 1}}) {
    if (flags & bit) length += size;
  }
  // The extension block is only taken when its flag is set and its first byte reads 0x32; its own
  // flag word then adds up to three single bytes to its fixed 4.
  if ((flags & 0x2000) && static_cast<unsigned char>(s[at + length]) == 0x32) {
    unsigned extension = u16At(s, at + length + 2);
    length += 4 + ((extension & 1) ? 1 : 0) + ((extension & 2) ? 1 : 0) + ((extension & 0x10) ? 1 : 0);
  }
  return {length, u16At(s, at + 2)};
}

// The 32-bit mask at offset 0 decides the header's fields the same way, so a mask with bits 0x1
// and 0x2 gives 4+4+16 = 24.
FrameStart readOldHeader(const std::string& s, std::size_t at) {
  std::uint32_t mask = u32At(s, at);
  std::size_t length = 4;
  for (auto [bit, size] : {std::pair{0x1u, 4}, {0x2u, 16}, {0x4u, 2}, {0x8u, 1}, {0x10u, 1}, {0x20u, 4}, {0x40u, 1},
                           {0x80u, 2}, {0x100u, 2}, {0x200u, 2}, {0x800u, 1}, {0x2000u, 4}}) {
    if (mask & bit) length += size;
  }
  // Without bit 0x1 there is no length field, and the JPEG length reads as 0.
  return {length, (mask & 1) ? u32At(s, at + 4) : 0};
}

// Width and height of the JPEG of the first (old-header) frame; zeros when it does not decode.
std::pair<int, int> firstPictureSize(tjhandle decoder, const std::string& bytes) {
  auto start = readOldHeader(bytes, 0);
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  // The size check keeps the decoder from reading past the bytes received, as with a cut stream.
  if (bytes.size() < start.headerLength + start.jpegLength ||
      tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(bytes.data()) + start.headerLength,
                          start.jpegLength, &width, &height, &subsampling, &colourspace) != 0) {
    return {0, 0};
  }
  return {width, height};
}

// A read the simulator never ends gives up after this: a test reads up to six streams, all inside
// its time-out.
constexpr int kReadBoundMs = TAVIX_TEST_TIMEOUT_MS / 8;

// Logs in, asks for the resolution and header variant, opens the stream and reads up
// to `limit` bytes of it.
std::string readStream(const Devsim& devsim, bool newHeader, int resolution, std::size_t limit,
                       int boundMs = kReadBoundMs) {
  // Every stream needs a session, so the login comes first and its Session-ID cookie goes on each
  // later request.
  auto session = replyItem(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").body, "Session-ID");
  // Resolution and header variant are chosen here, before the video request; the stream reads them
  // when it opens.
  exchange(devsim.port(), "/Getdeviceinfo.cgi?Cookie=" + session + "&RES=" + std::to_string(resolution) + "&QUA=0" +
                              (newHeader ? "&NEWHR=1" : ""));
  // The video comes on its own connection, apart from the one-request exchanges above.
  LoopbackConnection video(devsim.port());
  video.send(clientRequestText("/Getvideo.cgi?Cookie=" + session));
  return video.read(limit, boundMs);
}

TEST(DevsimStream, SendsFramesInTheHeaderVariantTheLoginAskedFor) {
  // Each variant gets a fresh simulator; with an alarm set, the new header carries a flagged field
  // the parser has to skip.
  for (bool newHeader : {true, false}) {
    Devsim devsim({"--fps", "0", "--alarm", "0x0004"});
    ASSERT_TRUE(devsim.started());
    std::string bytes = readStream(devsim, newHeader, 1, 200000);
    std::size_t at = 0;
    for (int frame = 0; frame < 2; ++frame) {
      // 64 bytes cover the longest header either parser can count (46 for the new one with a full
      // extension), so the parser never reads past the data.
      ASSERT_LT(at + 64, bytes.size()) << "frame " << frame;
      auto start = newHeader ? readNewHeader(bytes, at) : readOldHeader(bytes, at);
      ASSERT_GT(start.jpegLength, 4u);
      // A frame's JPEG starts with the start-of-image marker followed by a quantization table
      // marker.
      EXPECT_EQ(bytes.substr(at + start.headerLength, 4), "\xFF\xD8\xFF\xDB") << "frame " << frame;
      at += start.headerLength + start.jpegLength;
      // The end-of-image marker in the last two bytes shows that the length field spans the whole
      // JPEG.
      EXPECT_EQ(bytes.substr(at - 2, 2), "\xFF\xD9") << "frame " << frame;
    }
  }
}

TEST(DevsimStream, SendsThePictureSizeOfTheFamily) {
  struct Case {
    const char* model;
    const char* videoMode;
    int resolution;
    int width;
    int height;
  };
  const Case cases[] = {
      {"K41R", "ntsc", 0, 640, 228}, {"K43R", "pal", 1, 320, 276}, {"K47R", "ntsc", 0, 704, 240},
      {"H61N", "pal", 1, 352, 288},  {"P20T", "ntsc", 0, 640, 480}, {"P20T", "ntsc", 1, 320, 240},
  };
  // Freed on every way out of the test, a failed assertion included.
  const std::unique_ptr<void, int (*)(tjhandle)> decoderHandle(tjInitDecompress(), tjDestroy);
  tjhandle decoder = decoderHandle.get();
  for (const auto& c : cases) {
    Devsim devsim({"--model", c.model, "--video-mode", c.videoMode, "--fps", "0", "--frames", "1"});
    ASSERT_TRUE(devsim.started());
    std::string bytes = readStream(devsim, false, c.resolution, 200000);
    EXPECT_EQ(firstPictureSize(decoder, bytes), (std::pair{c.width, c.height})) << c.model << " RES " << c.resolution;
    // The size flag, behind the mask, the length and the title, marks the narrow pictures.
    EXPECT_EQ(bytes[24], c.resolution == 1 ? 1 : 0) << c.model;
  }
}

// A single session and simulator are kept across the changes, so each new video connection has to
// pick up the last Setresolution.
TEST(DevsimStream, TheNextStreamFollowsAResolutionChange) {
  Devsim devsim({"--model", "K41R", "--video-mode", "ntsc", "--fps", "0", "--frames", "1"});
  ASSERT_TRUE(devsim.started());
  const std::unique_ptr<void, int (*)(tjhandle)> decoderHandle(tjInitDecompress(), tjDestroy);
  auto session = replyItem(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").body, "Session-ID");
  exchange(devsim.port(), "/Getdeviceinfo.cgi?Cookie=" + session + "&RES=0&QUA=0");
  for (auto [resolution, width] : {std::pair{1, 320}, {0, 640}}) {
    auto reply = exchange(devsim.port(), "/Setresolution.cgi?Cookie=" + session + "&RES=" + std::to_string(resolution));
    EXPECT_EQ(reply.status, 200) << resolution;
    EXPECT_EQ(reply.body, "") << resolution;
    LoopbackConnection video(devsim.port());
    video.send(clientRequestText("/Getvideo.cgi?Cookie=" + session));
    std::string bytes = video.read(200000, kReadBoundMs);
    EXPECT_EQ(firstPictureSize(decoderHandle.get(), bytes), (std::pair{width, 228})) << resolution;
    // The size flag at offset 24 equals the resolution number itself, 1 for the narrow picture and
    // 0 otherwise.
    EXPECT_EQ(bytes[24], resolution) << "narrow flag";
  }
  // The simulator logs each request it got, so the count and the first target show that both
  // changes arrived.
  auto logged = devsim.requestsTo("/Setresolution.cgi");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].target, "/Setresolution.cgi?Cookie=" + session + "&RES=1");
  EXPECT_EQ(logged[0].status, 200);
}

TEST(DevsimStream, AnswersViewChangesBySessionValueAndFault) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  auto session = replyItem(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").body, "Session-ID");
  struct Case {
    std::string target;
    int status;
  };
  // Valid values give 200, an out-of-range or missing value gives 400, and a missing or unknown
  // cookie gives 401.
  const Case cases[] = {
      {"/Setquality.cgi?Cookie=" + session + "&QUA=2", 200},   {"/Setquality.cgi?Cookie=" + session + "&QUA=3", 400},
      {"/Setresolution.cgi?Cookie=" + session + "&RES=2", 200}, {"/Setresolution.cgi?Cookie=" + session + "&RES=-1", 400},
      {"/Setresolution.cgi?Cookie=" + session, 400},            {"/Setquality.cgi?QUA=1", 401},
      {"/Setresolution.cgi?Cookie=nobody&RES=1", 401},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange(devsim.port(), c.target).status, c.status) << c.target;
  // The control text fails both targets with 500 from here on, whatever the session and values.
  devsim.setControl("/Setresolution.cgi=status-500\n/Setquality.cgi=status-500\n");
  for (std::string path : {"/Setresolution.cgi", "/Setquality.cgi"}) {
    // Both RES and QUA are in the query, so each target finds its own value and only the injected
    // fault decides the status.
    EXPECT_EQ(exchange(devsim.port(), path + "?Cookie=" + session + "&RES=1&QUA=1").status, 500) << path;
    EXPECT_EQ(devsim.requestsTo(path).back().fault, "status-500") << path;
  }
}

TEST(DevsimStream, NewHeaderCarriesEventWordsAndTheNoPictureFlag) {
  Devsim devsim({"--fps", "0", "--frames", "1", "--motion", "0x0001", "--no-picture-every", "1"});
  ASSERT_TRUE(devsim.started());
  // Alarm and video loss are set while the simulator runs, and motion comes from its arguments, so
  // both routes must reach the header.
  devsim.setControl("set alarm=0x0002\nset video-loss=0x0004\n");
  std::string bytes = readStream(devsim, true, 0, 200000);
  ASSERT_GT(bytes.size(), 64u);
  unsigned flags = u16At(bytes, 6);
  // Bits 0x2, 0x4 and 0x8 mark the three event words, which follow the 8 fixed bytes in that
  // order.
  EXPECT_EQ(flags & 0x000E, 0x000Eu);
  EXPECT_EQ(u16At(bytes, 8), 0x0001u);   // motion
  EXPECT_EQ(u16At(bytes, 10), 0x0002u);  // alarm
  EXPECT_EQ(u16At(bytes, 12), 0x0004u);  // video loss
  // Time stamp, device time, title and the extra byte come before the extension block.
  std::size_t extension = 14 + 4 + 4 + 16 + 1;
  // 39 = the 14 bytes so far plus time stamp 4, device time 4, title 16 and extra byte 1.
  ASSERT_EQ(static_cast<unsigned char>(bytes[extension]), 0x32);
  EXPECT_TRUE(u16At(bytes, extension + 2) & 0x04);
  // The title comes after the time stamp and the device time, at 14+8.
  EXPECT_EQ(bytes.substr(14 + 8, 5), "CAM00");
}

TEST(DevsimStream, NumberedStampsNameEachFrame) {
  Devsim devsim({"--fps", "0", "--frames", "3", "--numbered-stamps", "--no-picture-every", "2"});
  ASSERT_TRUE(devsim.started());
  std::string bytes = readStream(devsim, true, 0, 500000);
  std::size_t at = 0;
  for (std::uint32_t number = 1; number <= 3; ++number) {
    ASSERT_LT(at + 64, bytes.size()) << "frame " << number;
    // No event words: the time stamp follows the 8 bytes of marker, length, channels and flags.
    EXPECT_EQ(u32At(bytes, at + 8), number);
    const auto start = readNewHeader(bytes, at);
    at += start.headerLength + start.jpegLength;
  }
  // The walk has to land exactly on the end, so every frame's header and JPEG lengths, those
  // marked by --no-picture-every included, are counted.
  EXPECT_EQ(at, bytes.size());
}

TEST(DevsimStream, P20TCountsTheHeaderInItsLength) {
  Devsim devsim({"--model", "P20T", "--fps", "0", "--frames", "1"});
  ASSERT_TRUE(devsim.started());
  std::string bytes = readStream(devsim, true, 0, 200000);
  auto start = readNewHeader(bytes, 0);
  // For this model the length field includes the header, so a one-frame stream is exactly that
  // long.
  EXPECT_EQ(bytes.size(), start.jpegLength);
  EXPECT_EQ(bytes.substr(start.headerLength, 4), "\xFF\xD8\xFF\xDB");
}

TEST(DevsimStream, BreaksTheStreamByFaultMode) {
  Devsim devsim({"--fps", "0", "--frames", "3", "--stall-ms", "200"});
  ASSERT_TRUE(devsim.started());

  // Each fault is set just before its own readStream; every stream logs in anew on the same
  // simulator.
  devsim.setControl("/Getvideo.cgi=cut-frame@2:1\n");
  std::string cut = readStream(devsim, false, 0, 500000);
  auto first = readOldHeader(cut, 0);
  std::size_t second = first.headerLength + first.jpegLength;
  ASSERT_LT(second + 64, cut.size());
  auto secondStart = readOldHeader(cut, second);
  // The cut stream ends before the second frame's declared end.
  EXPECT_LT(cut.size(), second + secondStart.headerLength + secondStart.jpegLength);

  devsim.setControl("/Getvideo.cgi=garbage@2:1\n");
  std::string garbage = readStream(devsim, false, 0, 500000);
  first = readOldHeader(garbage, 0);
  second = first.headerLength + first.jpegLength;
  // Junk follows the first frame; an end-of-image marker after it is followed by a whole frame
  // again.
  auto marker = garbage.find("\xFF\xD9", second);
  ASSERT_NE(marker, std::string::npos);
  EXPECT_GT(marker, second);
  secondStart = readOldHeader(garbage, marker + 2);
  EXPECT_EQ(garbage.substr(marker + 2 + secondStart.headerLength, 4), "\xFF\xD8\xFF\xDB");

  devsim.setControl("/Getvideo.cgi=hostile-length@1:1\n");
  std::string hostile = readStream(devsim, true, 0, 500000);
  // The hostile length fills the 16-bit field with all ones.
  EXPECT_EQ(u16At(hostile, 2), 0xFFFFu);

  devsim.setControl("/Getvideo.cgi=stall@2:1\n");
  std::string stalled = readStream(devsim, false, 0, 500000);
  first = readOldHeader(stalled, 0);
  // Only the first frame arrives before the read ends.
  EXPECT_EQ(stalled.size(), first.headerLength + first.jpegLength);
}

}  // namespace
}  // namespace tavix::testsupport
