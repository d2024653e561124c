// Times the window's share of each live picture on one thread, by thread CPU time so the load of
// the machine weighs little: the full-screen zoom of a doubled 704 x 240 field to 1920 x 1080 done
// as the resize engine's 24-bit zoom and then the copy into the mailbox's 32-bit image, against the
// zoom made during that copy; the window-view copy; and the paint of a full-screen picture. One line
// per case and fast-path level:
//   case=<name> level=<scalar|ssse3|avx2> cpu_us=<median> cpu_us_min=<fastest>
#include <time.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "command_line/bench_command_line.h"
#include "gui/frame_mailbox.h"
#include "gui/mailbox_picture_writer.h"
#include "resize/fast_path_level.h"
#include "resize/resize.h"

namespace {

using tavix::resize::FastPathLevel;

constexpr int kRuns = 201;
constexpr int kWidth = 704, kHeight = 480;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

template <typename Work>
void Measure(const char* name, FastPathLevel level, Work work) {
  static const char* const kLevels[] = {"scalar", "ssse3", "avx2"};
  for (int i = 0; i < 10; ++i) work();
  std::vector<double> us;
  for (int i = 0; i < kRuns; ++i) {
    const double start = ThreadCpuUs();
    work();
    us.push_back(ThreadCpuUs() - start);
  }
  std::sort(us.begin(), us.end());
  std::printf("case=%s level=%s cpu_us=%.0f cpu_us_min=%.0f\n", name, kLevels[static_cast<int>(level)],
              us[us.size() / 2], us.front());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr tavix::bench::BenchUsage kUsage{
      "picture_copy_bench",
      "Times the window's share of a live picture: the full-screen zoom and copy, the window"
      " copy and the paint."};
  if (std::optional<int> stop = tavix::bench::StopBeforeRun(kUsage, argc, argv)) return *stop;
  std::vector<BYTE> picture(static_cast<std::size_t>(kWidth) * kHeight * 3);
  std::uint32_t state = 1;
  for (BYTE& b : picture) b = static_cast<BYTE>((state = state * 1103515245u + 12345u) >> 16);
  std::vector<BYTE> zoomed(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
  tavix::gui::FrameMailbox mailbox;
  QImage screen(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
  const QSize fullScreen(kScreenWidth, kScreenHeight);
  for (const FastPathLevel wanted : {FastPathLevel::kScalar, FastPathLevel::kSsse3, FastPathLevel::kAvx2}) {
    const FastPathLevel level = tavix::resize::SetFastPathLevel(wanted);
    if (level != wanted) continue;
    Measure("fullscreen_zoom_then_copy", level, [&] {
      vazeZedavu_8u_C3R(picture.data(), {kWidth, kHeight}, kWidth * 3, {0, 0, kWidth, kHeight}, zoomed.data(),
                        kScreenWidth * 3, {kScreenWidth, kScreenHeight}, double{kScreenWidth} / kWidth,
                        double{kScreenHeight} / kHeight, kInterNearest);
      tavix::gui::PublishPicture(mailbox, {zoomed.data(), kScreenWidth, kScreenHeight, true}, {}, fullScreen);
    });
    Measure("fullscreen_zoom_in_copy", level, [&] {
      tavix::gui::PublishPicture(mailbox, {picture.data(), kWidth, kHeight, true, kScreenWidth, kScreenHeight}, {},
                                 fullScreen);
    });
    Measure("window_copy", level, [&] {
      tavix::gui::PublishPicture(mailbox, {picture.data(), kWidth, kHeight, false}, {20, 60}, QSize(720, 576));
    });
  }
  Measure("fullscreen_paint", tavix::resize::ActiveFastPathLevel(), [&] {
    mailbox.acknowledge();
    QPainter(&screen).drawImage(QPoint(0, 0), mailbox.takeNewest().image);
  });
  return 0;
}
