// Decoding speed of the live stream's largest field (704 x 240, quality 75): the
// TurboJPEG decoder alone on one thread against the stream's own decode step into a
// picture slot. Prints `decode_fps=<x> slot_decode_fps=<y> ratio=<y/x>` last.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "stream/jpeg_decoder.h"

namespace {

constexpr int kWidth = 704;
constexpr int kHeight = 240;
constexpr int kQuality = 75;
constexpr int kDistinctFrames = 32;

// A moving pattern, so consecutive frames differ as a camera's do.
std::vector<std::vector<unsigned char>> MakeFrames() {
  std::vector<std::vector<unsigned char>> frames;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
  tjhandle encoder = tjInitCompress();
  for (int f = 0; f < kDistinctFrames; ++f) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        unsigned char* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        p[0] = static_cast<unsigned char>((x + 4 * f) & 0xFF);
        p[1] = static_cast<unsigned char>((y * 2 + f) & 0xFF);
        p[2] = static_cast<unsigned char>(((x / 16 + y / 16 + f) % 2) * 200);
      }
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, pixels.data(), kWidth, kWidth * 3, kHeight, TJPF_BGR, &jpeg, &size, TJSAMP_420, kQuality, 0);
    frames.emplace_back(jpeg, jpeg + size);
    tjFree(jpeg);
  }
  tjDestroy(encoder);
  return frames;
}

const std::vector<std::vector<unsigned char>>& Frames() {
  static const auto frames = MakeFrames();
  return frames;
}

void BM_TurboJpegDecode(benchmark::State& state) {
  tjhandle decoder = tjInitDecompress();
  std::vector<unsigned char> picture(IMAGE_BUFFER_SIZE);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& jpeg = Frames()[i++ % Frames().size()];
    tjDecompress2(decoder, jpeg.data(), jpeg.size(), picture.data(), kWidth, kWidth * 3, kHeight, TJPF_BGR, 0);
    benchmark::DoNotOptimize(picture.data());
  }
  tjDestroy(decoder);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TurboJpegDecode);

void BM_DecodeJpegToDib(benchmark::State& state) {
  std::vector<BYTE> picture(IMAGE_BUFFER_SIZE);
  std::size_t i = 0;
  WORD w = 0, h = 0;
  for (auto _ : state) {
    const auto& jpeg = Frames()[i++ % Frames().size()];
    DecodeJpegToDib(jpeg.data(), static_cast<DWORD>(jpeg.size()), picture.data(), picture.size(), &w, &h);
    benchmark::DoNotOptimize(picture.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeJpegToDib);

// Frames per second of `decode` over `count` frames.
template <typename Decode>
double FramesPerSecond(int count, Decode decode) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) decode(Frames()[static_cast<std::size_t>(i) % Frames().size()]);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return count / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  constexpr int kCount = 2000;
  tjhandle decoder = tjInitDecompress();
  std::vector<unsigned char> picture(IMAGE_BUFFER_SIZE);
  const double plain = FramesPerSecond(kCount, [&](const std::vector<unsigned char>& jpeg) {
    tjDecompress2(decoder, jpeg.data(), jpeg.size(), picture.data(), kWidth, kWidth * 3, kHeight, TJPF_BGR, 0);
  });
  tjDestroy(decoder);
  WORD w = 0, h = 0;
  const double slot = FramesPerSecond(kCount, [&](const std::vector<unsigned char>& jpeg) {
    DecodeJpegToDib(jpeg.data(), static_cast<DWORD>(jpeg.size()), picture.data(), picture.size(), &w, &h);
  });
  std::printf("decode_fps=%.1f slot_decode_fps=%.1f ratio=%.3f\n", plain, slot, slot / plain);
  return 0;
}
