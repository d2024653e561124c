/*
 * Tests ParseWave against wave images built chunk by chunk. Good files must yield the format
 * fields and a span over the whole sample frames of the data chunk, while short, cut or oversized
 * layouts must be refused. WaveImage appends chunks in call order after a 12-byte RIFF header.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stream/wave_file.h"

using tavix::stream::ParseWave;
using tavix::stream::WaveFormat;

namespace {

// Builds a wave file image from chunks.
class WaveImage {
 public:
  // The RIFF size field stays 0; the accepted cases show that the parser does not rely on it.
  WaveImage() : bytes_{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'} {}
  // declared replaces the written size unless it is 0xFFFFFFFF, which lets a case claim a size
  // past the file's end; an odd body gets a pad byte, since RIFF chunks are word-aligned.
  WaveImage& chunk(const char* id, const std::vector<BYTE>& body, DWORD declared = 0xFFFFFFFF, bool pad = true) {
    raw(id, 4);
    put32(declared == 0xFFFFFFFF ? static_cast<DWORD>(body.size()) : declared);
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    if (pad && body.size() % 2) bytes_.push_back(0);
    return *this;
  }
  // Writes a PCM format (tag 1) at 8000 samples a second. Block align is channels * bits / 8 and
  // the byte rate is rate * align, so 2 channels of 16 bits give 4 and 32000. A size over 16
  // leaves zero bytes after the fields, which read back as a cbSize of 0. Fields are copied in
  // host byte order.
  WaveImage& format(WORD channels = 1, WORD bits = 16, DWORD size = 16) {
    std::vector<BYTE> f(size);
    const WORD align = static_cast<WORD>(channels * bits / 8);
    const DWORD rate = 8000;
    std::memcpy(&f[0], "\x01\x00", 2);
    std::memcpy(&f[2], &channels, 2);
    std::memcpy(&f[4], &rate, 4);
    const DWORD avg = rate * align;
    std::memcpy(&f[8], &avg, 4);
    std::memcpy(&f[12], &align, 2);
    std::memcpy(&f[14], &bits, 2);
    return chunk("fmt ", f);
  }
  WaveImage& raw(const char* data, std::size_t n) {
    bytes_.insert(bytes_.end(), data, data + n);
    return *this;
  }
  // Drops the last n bytes, for files cut short.
  WaveImage& cut(std::size_t n) {
    bytes_.resize(bytes_.size() - n);
    return *this;
  }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  void put32(DWORD v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  std::vector<BYTE> bytes_;
};

const std::vector<BYTE> kSamples = {1, 2, 3, 4, 5, 6, 7, 8};

struct WaveCase {
  const char* name;
  WaveImage image;
  bool ok;
  std::size_t samples;  // when ok
};

TEST(ParseWave, AcceptsGoodFilesAndRefusesHostileOnes) {
  // Each accepted case has 16-bit samples and data that starts with byte 1. With 2 channels of 16
  // bits, frames are 4 bytes, so 6 data bytes keep 4 and 2 bytes keep none.
  const WaveCase cases[] = {
      {"plain", WaveImage().format().chunk("data", kSamples), true, 8},
      {"list chunk before data", WaveImage().format().chunk("LIST", {9, 9, 9, 9}).chunk("data", kSamples), true, 8},
      {"upper-case DATA", WaveImage().format().chunk("DATA", kSamples), true, 8},
      {"odd chunk padded", WaveImage().format().chunk("junk", {1, 2, 3}).chunk("data", kSamples), true, 8},
      {"longer format chunk", WaveImage().format(1, 16, 18).chunk("data", kSamples), true, 8},
      {"data size past the end keeps the bytes present", WaveImage().format().chunk("data", kSamples, 1000), true, 8},
      {"partial sample frame dropped", WaveImage().format(2, 16).chunk("data", {1, 2, 3, 4, 5, 6}), true, 4},
      {"no data chunk", WaveImage().format().chunk("LIST", {1, 2}), false, 0},
      {"empty data chunk", WaveImage().format().chunk("data", {}), false, 0},
      {"data shorter than one sample frame", WaveImage().format(2, 16).chunk("data", {1, 2}), false, 0},
      {"only the RIFF header", WaveImage(), false, 0},
      {"format chunk of 8 bytes", WaveImage().chunk("fmt ", {1, 0, 1, 0, 0, 0, 0, 0}).chunk("data", kSamples), false, 0},
      {"format chunk larger than the file", WaveImage().chunk("fmt ", {1, 0, 1, 0}, 0xFFFFFFF0), false, 0},
      {"chunk larger than the file before data", WaveImage().format().chunk("LIST", {1, 2}, 0xFFFFFFFE).chunk("data", kSamples), false, 0},
      {"chunk header cut", WaveImage().format().raw("da", 2), false, 0},
      {"file cut inside the format", WaveImage().format().cut(4), false, 0},
  };
  for (const WaveCase& c : cases) {
    WaveFormat format;
    std::span<const BYTE> samples;
    EXPECT_EQ(ParseWave(c.image.bytes(), format, samples), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(samples.size(), c.samples) << c.name;
      // A first byte of 1 shows that the span begins at the data body, past any LIST or padded
      // chunk.
      EXPECT_EQ(samples[0], 1) << c.name;
      EXPECT_EQ(format.wBitsPerSample, 16) << c.name;
    }
  }
}

// Two channels of 16 bits at 8000 per second give the align of 4 and the 32000 bytes a second
// checked below.
TEST(ParseWave, ReadsTheFormatFields) {
  WaveFormat format;
  std::span<const BYTE> samples;
  const WaveImage image = WaveImage().format(2, 16).chunk("data", kSamples);
  ASSERT_TRUE(ParseWave(image.bytes(), format, samples));
  EXPECT_EQ(format.wFormatTag, 1);
  EXPECT_EQ(format.nChannels, 2);
  EXPECT_EQ(format.nSamplesPerSec, 8000u);
  EXPECT_EQ(format.nAvgBytesPerSec, 32000u);
  EXPECT_EQ(format.nBlockAlign, 4);
  EXPECT_EQ(format.cbSize, 0);
}

}  // namespace
