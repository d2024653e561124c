// Writes the alarm sound: one second of a two-tone beep (880 Hz and 660 Hz, each a
// quarter second, twice), 16-bit mono PCM at 16000 Hz, with short fades so the loop
// does not click.
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 16000;
// 4000 samples per tone; four tones make 16000 samples, one second at kRate.
constexpr std::uint32_t kToneSamples = kRate / 4;
// 160 samples, 10 ms of fade at each end of every tone.
constexpr std::uint32_t kFadeSamples = kRate / 100;
constexpr double kAmplitude = 12000.0;
constexpr double kTones[] = {880.0, 660.0, 880.0, 660.0};

// Little-endian, as the RIFF format requires.
void Put16(std::vector<char>& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::vector<char>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

void PutId(std::vector<char>& out, const char (&id)[5]) { out.insert(out.end(), id, id + 4); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: alarmwav <output.wav>\n");
    return 2;
  }
  std::vector<char> samples;
  for (double tone : kTones) {
    for (std::uint32_t i = 0; i < kToneSamples; ++i) {
      // Distance to the nearer end of the tone: fade is 0 at i = 0, 0.5 at i = 80 and 1 from i =
      // 160 on.
      const std::uint32_t edge = std::min(i, kToneSamples - 1 - i);
      const double fade = edge < kFadeSamples ? static_cast<double>(edge) / kFadeSamples : 1.0;
      const double value = kAmplitude * fade * std::sin(2.0 * std::numbers::pi * tone * i / kRate);
      // Going through int16_t keeps the two's-complement bits of negative samples.
      Put16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value))));
    }
  }
  std::vector<char> file;
  PutId(file, "RIFF");
  // RIFF size counts "WAVE" (4), the fmt header (8) and body (16), the data header (8) and the
  // samples.
  Put32(file, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + samples.size()));
  PutId(file, "WAVE");
  PutId(file, "fmt ");
  Put32(file, 16);
  // PCM format 1, mono 1, then the rate, a byte rate of rate × 2, block align 2 and 16 bits.
  Put16(file, 1);
  Put16(file, 1);
  Put32(file, kRate);
  Put32(file, kRate * 2);
  Put16(file, 2);
  Put16(file, 16);
  PutId(file, "data");
  Put32(file, static_cast<std::uint32_t>(samples.size()));
  file.insert(file.end(), samples.begin(), samples.end());

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  return out.good() ? 0 : 1;
}
