// Times the two resizes the video drawing makes against a memcpy of the same destination size,
// single-threaded, and prints one line per case: the generic variant once per instruction-set
// level of its fast paths (the plain C++ reference first, then those the processor supports), the
// dispatcher's other variants under their prefix:
//   case=<prefix><name> [level=<scalar|ssse3|avx2>] ns=<median> floor_ns=<memcpy median> ratio=<ns/floor>
// The resize and the memcpy run in alternation after a warm-up, so both see the same caches and the
// same load on the machine; each median is taken over many runs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "command_line/bench_command_line.h"
#include "resize/fast_path_level.h"
#include "resize/resize.h"
#include "resize/resize_dispatch.h"

namespace {

constexpr int kWarmRuns = 30;
constexpr int kRuns = 1001;

template <typename Work>
double TimeNs(Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count();
}

double Median(std::vector<double>& samples) {
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

struct BenchCase {
  const char* name;
  ImageSize src;
  ImageSize dst;
  std::int32_t interpolation;
};

struct Variant {
  const char* prefix;
  std::int32_t slot;
};

using tavix::resize::FastPathLevel;

const char* LevelName(FastPathLevel level) {
  switch (level) {
    case FastPathLevel::kAvx2:
      return "avx2";
    case FastPathLevel::kSsse3:
      return "ssse3";
    case FastPathLevel::kScalar:
      break;
  }
  return "scalar";
}

// level is null for the variants that have no fast-path levels of their own.
void Run(const BenchCase& c, const Variant& v, const char* level) {
  ResizeVariantIndex.store(v.slot);
  std::vector<std::uint8_t> src(static_cast<std::size_t>(c.src.width) * c.src.height * 3);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
  const std::size_t dstBytes = static_cast<std::size_t>(c.dst.width) * c.dst.height * 3;
  std::vector<std::uint8_t> dst(dstBytes);
  std::vector<std::uint8_t> copy(dstBytes);
  for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = static_cast<std::uint8_t>(i * 7);
  const double xFactor = static_cast<double>(c.dst.width) / c.src.width;
  const double yFactor = static_cast<double>(c.dst.height) / c.src.height;
  std::int32_t status = 0;
  auto resize = [&] {
    status |= vazeZedavu_8u_C3R(src.data(), c.src, c.src.width * 3, {0, 0, c.src.width, c.src.height}, dst.data(),
                                c.dst.width * 3, c.dst, xFactor, yFactor, c.interpolation);
  };
  auto floor = [&] {
    // The barriers keep the compiler from folding the copy into anything cheaper.
    asm volatile("" : : "r"(copy.data()) : "memory");
    std::memcpy(dst.data(), copy.data(), dstBytes);
    asm volatile("" : : "r"(dst.data()) : "memory");
  };
  for (int i = 0; i < kWarmRuns; ++i) {
    resize();
    floor();
  }
  std::vector<double> resizeNs;
  std::vector<double> floorNs;
  resizeNs.reserve(kRuns);
  floorNs.reserve(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    resizeNs.push_back(TimeNs(resize));
    floorNs.push_back(TimeNs(floor));
  }
  const double ns = Median(resizeNs);
  const double floorMedian = Median(floorNs);
  std::printf("case=%s%s%s%s ns=%.0f floor_ns=%.0f ratio=%.2f%s\n", v.prefix, c.name, level ? " level=" : "",
              level ? level : "", ns, floorMedian, ns / floorMedian, status != 0 ? " status=failed" : "");
}

}  // namespace

int main(int argc, char** argv) {
  constexpr tavix::bench::BenchUsage kUsage{
      "resize_bench",
      "Times both product resizes at each fast-path level the processor has, and the SSE-class variants,"
      " against memcpy."};
  if (std::optional<int> stop = tavix::bench::StopBeforeRun(kUsage, argc, argv)) return *stop;
  const BenchCase cases[] = {
      {"linear_704x240_to_704x480", {704, 240}, {704, 480}, kInterLinear},
      {"nearest_704x480_to_1920x1080", {704, 480}, {1920, 1080}, kInterNearest},
  };
  constexpr Variant kGeneric{"", 1};
  for (const auto& c : cases)
    for (const FastPathLevel level : {FastPathLevel::kScalar, FastPathLevel::kSsse3, FastPathLevel::kAvx2})
      if (tavix::resize::SetFastPathLevel(level) == level) Run(c, kGeneric, LevelName(level));
  tavix::resize::SetFastPathLevel(FastPathLevel::kAvx2);
  const Variant others[] = {{"sse_", 2}, {"sse2_", 3}, {"sse3_", 4}};
  for (const auto& v : others)
    for (const auto& c : cases) Run(c, v, nullptr);
  return 0;
}
