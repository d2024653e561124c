// What a user pays for live video: the device simulator on loopback sends the camera-like
// picture at 30 frames a second through the real get, compose and show threads to a
// draw sink that does the main window's pixel work through the resize engine (the
// linear doubling of a 240-line field, then the nearest zoom to a 1920 x 1080 screen).
// Per case it prints on its last line
//   case=<name> cpu_us_per_frame= work_us_per_frame= ratio= latency_p50_ms= latency_p99_ms=
//   switches_per_frame= unpaced_fps=
// cpu_us_per_frame: process CPU time (all threads) per frame while paced;
// work_us_per_frame: decoding and resizing the same frames alone on one thread, in the same run;
// ratio: the first over the second; latency: from the frame's last byte read from the socket
// to its picture being ready for painting; switches: the process's context switches per
// frame; unpaced_fps: the rate with the simulator sending as fast as the client reads.
// The window cases run the main window's own drawing (VideoFrameDrawing) on the sink thread and
// hand each picture through the frame mailbox to a thread standing in for the GUI thread, which
// paints the newest one into a screen-sized image as the window's paint does; their latency ends
// when that paint is done and their work includes the copy and the paint measured alone (in full
// screen the yardstick stays the engine's zoom followed by the copy, though the window now zooms
// during the copy).
// `stream_bench --help` lists the options: `--case <name>` measures one case alone; `--rss-frames N`
// instead runs N unpaced frames of a case and prints the resident set at frame 1000 and at the end.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/frame_header_actions.h"
#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/stream_threads.h"
#include "app/video_frame_drawing.h"
#include "command_line/bench_command_line.h"
#include "gui/frame_mailbox.h"
#include "gui/mailbox_picture_writer.h"
#include "net/blocking_socket.h"
#include "platform/picture_memory.h"
#include "platform/thread.h"
#include "resize/resize.h"
#include "stream/jpeg_decoder.h"
#include "stream/kernel_request.h"
#include "stream/stream_buffers.h"
#include "stream/stream_hooks.h"

using tavix::app::InstallFrameHeaderHooks;
using tavix::app::VideoFrameDrawing;
using tavix::app::VideoPicture;
using tavix::app::WorkAreaRect;
using tavix::stream::streamHooks;
using tavix::stream::StreamHooks;

extern char** environ;

namespace {

std::atomic<std::int64_t> g_lastReceiveNs{0};

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The client reads the stream with recv(); this definition in the program takes the place of
// the C library's, so the bench learns when each frame's last bytes were read without any
// hook in the client. When paced, nothing of the next frame is readable for 33 ms, so the
// last read before a picture reaches the sink is its frame's last byte.
extern "C" ssize_t recv(int fd, void* buffer, size_t length, int flags) {
  const auto got = static_cast<ssize_t>(syscall(SYS_recvfrom, fd, buffer, length, flags, nullptr, nullptr));
  if (got > 0) g_lastReceiveNs.store(NowNs(), std::memory_order_relaxed);
  return got;
}

namespace {

using namespace tavix::platform;

constexpr int kPacedFps = 30;
constexpr int kWarmFrames = 30;  // before the measured frames: the sink captures these
constexpr int kPacedFrames = 300;
constexpr int kUnpacedFrames = 3000;
constexpr int kRssMarkFrame = 1000;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Who does the main window's work: the bench's own painter (doubling, then the zoom), or the
// window's drawing and a painting thread, in window view or full screen.
enum class Sink { kPainter, kWindow, kFullScreen };

struct BenchCase {
  const char* name;
  const char* model;        // the simulator's model and the client's product
  const char* pictureSize;  // nullptr: the model's own
  bool doubled;             // the main window doubles the field's lines before the zoom
  Sink sink;
};

constexpr BenchCase kCases[] = {
    {"704x240", "K47R", nullptr, true, Sink::kPainter},
    {"704x480", "P20T", "704x480", false, Sink::kPainter},
    {"704x240_window", "K47R", nullptr, true, Sink::kWindow},
    {"704x240_fullscreen", "K47R", nullptr, true, Sink::kFullScreen},
};

// The video rectangle of the main window's largest layout: where window view paints, clipped.
constexpr int kVideoLeft = 20, kVideoTop = 60, kVideoWidth = 720, kVideoHeight = 576;

long RssKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::int64_t ProcessCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::int64_t ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

long ContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

// The simulator, started beside this program and stopped by its process id.
class Simulator {
 public:
  Simulator(const BenchCase& c, int fps) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string path = (self / "devsim").string();
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {
        path,    "--listen", "127.0.0.1:0",       "--model",   c.model, "--user",    "admin", "--password",
        "admin", "--fps",    std::to_string(fps), "--quality", "75",    "--picture", "photo"};
    if (c.pictureSize) args.insert(args.end(), {"--picture-size", c.pictureSize});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char ch = 0;
    while (read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
    close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening ", 0) == 0 && colon != std::string::npos)
      port_ = static_cast<WORD>(std::atoi(line.c_str() + colon + 1));
  }
  ~Simulator() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  WORD port() const { return port_; }

 private:
  pid_t pid_ = -1;
  WORD port_ = 0;
};

std::string Get(WORD port, const std::string& target) {
  CBlockingSocket socket;
  std::string reply;
  try {
    socket.Create(SOCK_STREAM);
    socket.Connect(CSocketAddress("127.0.0.1", port), 5);
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    socket.Write(request.data(), static_cast<int>(request.size()), 5);
    char buffer[4096];
    for (int n; reply.size() < 65536 && (n = socket.Receive(buffer, sizeof buffer, 5)) > 0;) reply.append(buffer, n);
  } catch (const CBlockingSocketException&) {
  }
  return reply;
}

std::string Item(const std::string& reply, const std::string& key) {
  const auto at = reply.find(key + "=");
  if (at == std::string::npos) return {};
  const auto start = at + key.size() + 1;
  return reply.substr(start, reply.find(';', start) - start);
}

// The main window's pixel work on one decoded picture: the linear doubling of a field into
// the draw buffer, then the nearest zoom to the screen.
class Painter {
 public:
  Painter() : doubledLines_(DRAW_BUFFER_SIZE), screen_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3) {}
  bool ready() const { return doubledLines_.data() && screen_.data(); }

  // The picture as the window shows it; its rows are null when a resize failed.
  VideoPicture paint(const BYTE* picture, int width, int height, bool doubled, bool zoom = true) {
    if (!ready()) return {nullptr, width, height, zoom};
    std::int32_t status = 0;
    if (doubled) {
      status |= vazeZedavu_8u_C3R(picture, {width, height}, width * 3, {0, 0, width, height}, lines(), width * 3,
                                  {width, 2 * height}, 1.0, 2.0, kInterLinear);
      picture = lines();
      height *= 2;
    }
    if (zoom) {
      status |=
          vazeZedavu_8u_C3R(picture, {width, height}, width * 3, {0, 0, width, height}, screen(),
                            kScreenWidth * 3, {kScreenWidth, kScreenHeight}, static_cast<double>(kScreenWidth) / width,
                            static_cast<double>(kScreenHeight) / height, kInterNearest);
      picture = screen();
      width = kScreenWidth;
      height = kScreenHeight;
    }
    return {status == 0 ? picture : nullptr, width, height, zoom};
  }

 private:
  BYTE* lines() const { return reinterpret_cast<BYTE*>(doubledLines_.data()); }
  BYTE* screen() const { return reinterpret_cast<BYTE*>(screen_.data()); }

  // Kept as the client keeps its pictures.
  tavix::platform::PictureMemory doubledLines_;
  tavix::platform::PictureMemory screen_;
};

// The main window as the drawing sees it, over a frame mailbox, and the paint of the newest picture
// on a thread of its own, as the GUI thread would do it.
class WindowStandIn : public tavix::app::VideoWindowPort {
 public:
  explicit WindowStandIn(bool fullScreen)
      : fullScreen_(fullScreen), screen_(kScreenWidth, kScreenHeight, QImage::Format_RGB32) {
    screen_.fill(Qt::black);
    painter_ = std::thread([this] { paintLoop(); });
  }
  ~WindowStandIn() override {
    {
      std::lock_guard guard(lock_);
      ending_ = true;
    }
    wake_.notify_one();
    painter_.join();
  }

  bool IsFullScreen() override { return fullScreen_; }
  bool TakeScreenModeChange() override { return false; }
  WorkAreaRect WorkArea() override { return {0, 0, kScreenWidth, kScreenHeight}; }
  void EnterFullScreen() override {}
  void PresentPicture(const VideoPicture& picture) override {
    const QPoint origin = picture.fullScreen ? QPoint(0, 0) : QPoint(kVideoLeft, kVideoTop);
    const QSize clip = picture.fullScreen ? QSize(kScreenWidth, kScreenHeight) : QSize(kVideoWidth, kVideoHeight);
    received_[(sequence_ + 1) % kReceived] = g_lastReceiveNs.load(std::memory_order_relaxed);
    ++sequence_;
    if (tavix::gui::PublishPicture(mailbox_, picture, origin, clip)) {
      {
        std::lock_guard guard(lock_);
        repaintDue_ = true;
      }
      wake_.notify_one();
    }
  }
  void SetInfoText(const std::string&) override {}
  void SetAlarmText(const std::string&) override {}
  BOOL SetStatusText(const std::string&) override { return 1; }

  // Latencies of the pictures painted since the last call, from their last byte read, in ms.
  std::vector<double> takeLatencies() {
    std::lock_guard guard(lock_);
    return std::exchange(latencies_, {});
  }

 private:
  static constexpr std::uint64_t kReceived = 64;

  void paintLoop() {
    for (;;) {
      {
        std::unique_lock guard(lock_);
        wake_.wait(guard, [this] { return repaintDue_ || ending_; });
        if (ending_) return;
        repaintDue_ = false;
      }
      mailbox_.acknowledge();
      const tavix::gui::VideoFrame& frame = mailbox_.takeNewest();
      {
        QPainter painter(&screen_);
        painter.drawImage(frame.origin, frame.image);
      }
      const double ms = (NowNs() - received_[frame.sequence % kReceived]) / 1e6;
      std::lock_guard guard(lock_);
      latencies_.push_back(ms);
    }
  }

  bool fullScreen_;
  tavix::gui::FrameMailbox mailbox_;
  std::uint64_t sequence_ = 0;
  std::array<std::int64_t, kReceived> received_{};
  QImage screen_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool repaintDue_ = false;
  bool ending_ = false;
  std::vector<double> latencies_;
  std::thread painter_;
};

struct RunResult {
  int measured = 0;  // frames after the warm-up
  std::int64_t cpuNs = 0;
  std::int64_t wallNs = 0;
  long switches = 0;
  std::vector<double> latencyMs;
  long rssAtMark = 0;
  long rssEnd = 0;
  std::vector<std::vector<BYTE>> captured;
  bool paintFailed = false;
};

// What the sink notes while the pipeline runs; the measured span starts when the warm-up
// frames have been drawn.
struct SinkState {
  int target = 0;
  std::atomic<int> drawn{0};
  std::int64_t startCpu = 0, startWall = 0;
  long startSwitches = 0;
  Handle done = createEvent(true, false);
};

// One run over a fresh simulator and session; false when the stream was lost or stalled.
bool RunPipeline(const BenchCase& c, int fps, int frames, bool timeLatency, RunResult& result) {
  Simulator simulator(c, fps);
  if (simulator.port() == 0) {
    std::fprintf(stderr, "devsim did not start\n");
    return false;
  }
  const std::string id = Item(Get(simulator.port(), "/Login.cgi?Username=admin&Password=admin"), "Session-ID");
  Get(simulator.port(), "/Getdeviceinfo.cgi?Cookie=" + id + "&RES=0&QUA=0&NEWHR=1");

  KernelObject& app = *g_lpApp;
  // The pictures' buffers as the client allocates them.
  std::vector<BYTE> socketBuffer(2 * SOCKET_BUFFER_SIZE), compose(IMAGE_BUFFER_SIZE);
  tavix::platform::PictureMemory image(IMAGE_BUFFER_SIZE), drawBuffer(DRAW_BUFFER_SIZE);
  if (!image.data() || !drawBuffer.data()) return false;
  std::vector<SocketFrameInfo> infos(2);
  app.lp_SocketBuffer = socketBuffer.data();
  app.lp_ComposeBuffer = compose.data();
  app.lp_ImageBuffer = reinterpret_cast<BYTE*>(image.data());
  app.lp_DrawBuffer = reinterpret_cast<BYTE*>(drawBuffer.data());
  app.lp_SocketFrameInfo = infos.data();
  app.w_SocketBufferCount = 2;
  app.w_ImageBufferCount = 1;
  app.w_SocketWriteIndex = app.w_SocketReadIndex = app.w_ImageWriteIndex = app.w_TesselMp4DecodeIndex = 0;
  app.h_SocketBufferFreeSemaphore = createSemaphore(1, 1);
  app.h_SocketBufferFilledSemaphore = createSemaphore(0, 1);
  app.h_ImageBufferFreeSemaphore = createSemaphore(1, 1);
  app.h_ImageBufferFilledSemaphore = createSemaphore(0, 1);
  app.h_KernelMessageSemaphore = createSemaphore(0, 1);
  app.h_KernelMessageLockSemaphore = createSemaphore(1, 1);
  app.h_NotifyGetJPEGImageThreadResetEvent = createEvent(false, false);
  app.h_FeedBackForNotifyResetEvent = createEvent(false, false);
  app.h_Process_Reply_TerminateEvent = createEvent(false, false);
  app.h_StartToGetJpegImageEvent = createEvent(false, false);
  app.h_EndofGetJpegImageEvent = createEvent(true, false);
  app.h_StartToShowImageEvent = createEvent(false, false);
  app.h_EndofShowImageEvent = createEvent(false, false);
  app.h_FinishShowImageJobEvent = createEvent(false, false);
  app.CSettingINI.m_strServerName = "127.0.0.1";
  app.CSettingINI.m_wWebPort = simulator.port();
  app.str_ProductID = c.model;
  app.C_RtpHeader.m_fNewHeader = 1;
  g_szSessionID = id;
  LocalIpAddress = "127.0.0.1";

  // The frame headers are read as the session reads them (the P20T counts its header into the
  // frame's length).
  InstallFrameHeaderHooks(streamHooks());
  // Only warm-up frames are captured, so copying them costs nothing in the measured span.
  std::mutex captureLock;
  streamHooks().dispatchFrameToRecorders = [&](const BYTE* frame, DWORD length, DWORD, BOOL) {
    std::lock_guard guard(captureLock);
    if (result.captured.size() < kWarmFrames) result.captured.emplace_back(frame, frame + length);
  };
  SinkState sink;
  sink.target = kWarmFrames + frames;
  result.latencyMs.reserve(static_cast<std::size_t>(frames));
  std::atomic<bool> lost{false};
  std::unique_ptr<WindowStandIn> window;
  std::unique_ptr<VideoFrameDrawing> drawing;
  if (c.sink != Sink::kPainter) {
    window = std::make_unique<WindowStandIn>(c.sink == Sink::kFullScreen);
    drawing = std::make_unique<VideoFrameDrawing>(app, *window);
  }
  Handle kernel = startThread("draw sink", [&] {
    Painter painter;
    for (;;) {
      if (waitOne(app.h_KernelMessageSemaphore, kInfinite) != 0) return 0u;
      // A time-out once the measured frames are in comes from the teardown, not from the stream.
      if (app.dw_KernelMessage == Get_Image_TimeOut_Message && sink.drawn < sink.target) {
        lost = true;
        setEvent(sink.done);
      }
      if (app.dw_KernelMessage == Show_Image_Message) {
        if (drawing) {
          drawing->DrawVideoFrame();
        } else {
          if (!painter.paint(app.lp_CurrentImage, app.w_ImageWidth, app.w_ImageHeight, c.doubled).rows)
            result.paintFailed = true;
          setEvent(app.h_FinishShowImageJobEvent);
        }
        const std::int64_t ready = NowNs();
        const int n = ++sink.drawn;
        if (n == kWarmFrames) {
          sink.startCpu = ProcessCpuNs();
          sink.startWall = ready;
          sink.startSwitches = ContextSwitches();
        } else if (n > kWarmFrames && n <= sink.target) {
          if (timeLatency && !window) result.latencyMs.push_back((ready - g_lastReceiveNs.load()) / 1e6);
          if (n == kRssMarkFrame) result.rssAtMark = RssKb();
          if (n == kWarmFrames + 1 && window) window->takeLatencies();
          if (n == sink.target) {
            result.cpuNs = ProcessCpuNs() - sink.startCpu;
            result.wallNs = ready - sink.startWall;
            result.switches = ContextSwitches() - sink.startSwitches;
            result.rssEnd = RssKb();
            setEvent(sink.done);
          }
        }
      }
      releaseSemaphore(app.h_KernelMessageLockSemaphore, 1);
    }
  });
  std::array<Handle, 3> threads = {
      startThread("get", [] { return Jpeg_TCP_Get_Image_Data_Thread(nullptr); }),
      startThread("compose", [] { return Jpeg_Compose_Image_Data_Thread(nullptr); }),
      startThread("show", [] { return Jpeg_Show_Image_Data_Thread(nullptr); }),
  };
  setEvent(app.h_StartToGetJpegImageEvent);
  // One wait, no polling: the bench's own thread adds nothing to the measured span.
  const std::uint32_t boundMs = 60000 + static_cast<std::uint32_t>(sink.target) * (fps > 0 ? 2000 / fps : 20);
  waitOne(sink.done, boundMs);

  setEvent(app.h_NotifyGetJPEGImageThreadResetEvent);
  setEvent(app.h_EndofGetJpegImageEvent);
  setEvent(app.h_EndofShowImageEvent);
  for (Handle& t : threads) endThread(t, 2000);
  endThread(kernel, 2000);
  if (window && timeLatency) result.latencyMs = window->takeLatencies();
  streamHooks() = StreamHooks{};
  result.measured = std::max(0, std::min(sink.drawn.load(), sink.target) - kWarmFrames);
  if (lost || result.measured < frames || result.captured.empty()) {
    std::printf("case=%s: stream lost after %d of %d frames\n", c.name, sink.drawn.load(), sink.target);
    return false;
  }
  return true;
}

bool RunWithRetries(const BenchCase& c, int fps, int frames, bool timeLatency, RunResult& result) {
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    result = RunResult{};
    if (RunPipeline(c, fps, frames, timeLatency, result)) return true;
  }
  return false;
}

// CPU time per frame of decoding and painting the captured frames alone on this thread.
double WorkUsPerFrame(const BenchCase& c, const std::vector<std::vector<BYTE>>& jpegs, int frames) {
  tavix::platform::PictureMemory memory(IMAGE_BUFFER_SIZE);
  auto* picture = reinterpret_cast<BYTE*>(memory.data());
  Painter painter;
  tavix::gui::FrameMailbox mailbox;
  QImage screen(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
  WORD width = 0, height = 0;
  auto once = [&](int i) {
    const auto& jpeg = jpegs[static_cast<std::size_t>(i) % jpegs.size()];
    DecodeJpegToDib(jpeg.data(), static_cast<DWORD>(jpeg.size()), picture, memory.size(), &width, &height);
    const bool zoom = c.sink != Sink::kWindow;
    const VideoPicture shown = painter.paint(picture, width, height, c.doubled, zoom);
    if (c.sink == Sink::kPainter || !shown.rows) return;
    // The window's share: the copy into the mailbox and the paint of the picture.
    const QPoint origin = zoom ? QPoint(0, 0) : QPoint(kVideoLeft, kVideoTop);
    const QSize clip = zoom ? QSize(shown.width, shown.height) : QSize(kVideoWidth, kVideoHeight);
    tavix::gui::PublishPicture(mailbox, shown, origin, clip);
    mailbox.acknowledge();
    const tavix::gui::VideoFrame& frame = mailbox.takeNewest();
    QPainter(&screen).drawImage(frame.origin, frame.image);
  };
  for (int i = 0; i < kWarmFrames; ++i) once(i);
  const std::int64_t start = ThreadCpuNs();
  for (int i = 0; i < frames; ++i) once(i);
  return (ThreadCpuNs() - start) / 1e3 / frames;
}

double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
  return samples[at];
}

bool MeasureCase(const BenchCase& c) {
  RunResult paced;
  if (!RunWithRetries(c, kPacedFps, kPacedFrames, true, paced)) return false;
  const double work = WorkUsPerFrame(c, paced.captured, kPacedFrames);
  RunResult unpaced;
  if (!RunWithRetries(c, 0, kUnpacedFrames, false, unpaced)) return false;
  const double cpu = paced.cpuNs / 1e3 / paced.measured;
  std::printf("frames=%d paced_fps=%.1f unpaced_frames=%d%s\n", paced.measured, paced.measured / (paced.wallNs / 1e9),
              unpaced.measured, paced.paintFailed || unpaced.paintFailed ? " paint=failed" : "");
  std::printf(
      "case=%s cpu_us_per_frame=%.0f work_us_per_frame=%.0f ratio=%.2f latency_p50_ms=%.2f "
      "latency_p99_ms=%.2f switches_per_frame=%.1f unpaced_fps=%.0f\n",
      c.name, cpu, work, cpu / work, Percentile(paced.latencyMs, 0.5), Percentile(paced.latencyMs, 0.99),
      static_cast<double>(paced.switches) / paced.measured, unpaced.measured / (unpaced.wallNs / 1e9));
  std::fflush(stdout);
  return true;
}

bool MeasureRss(const BenchCase& c, int frames) {
  RunResult run;
  if (!RunWithRetries(c, 0, frames, false, run)) return false;
  std::printf("case=%s rss_frames=%d rss_at_%d_kb=%ld rss_end_kb=%ld rss_growth_kb=%ld\n", c.name, run.measured,
              kRssMarkFrame, run.rssAtMark, run.rssEnd, run.rssEnd - run.rssAtMark);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> caseNames;
  for (const BenchCase& c : kCases) caseNames.emplace_back(c.name);
  const std::string rssMeaning = "instead, print the resident set over N unpaced frames of the case (the first "
                                 "without --case); N above " + std::to_string(kRssMarkFrame);
  const tavix::bench::BenchOption options[] = {
      {"--case", "NAME", "measure this case alone, e.g. under a profiler", caseNames},
      {"--rss-frames", "N", rssMeaning, {}, true},
  };
  const std::string summary = "Measures each case's cost per live frame against the device simulator: " +
                              std::to_string(kPacedFrames) + " frames paced at " + std::to_string(kPacedFps) +
                              " fps, then " + std::to_string(kUnpacedFrames) + " unpaced.";
  const tavix::bench::BenchUsage usage{"stream_bench", summary, options};
  const tavix::bench::BenchCommandLine line = tavix::bench::ReadBenchCommandLine(usage, argc, argv);
  if (std::optional<int> stop = tavix::bench::StopBeforeRun(line)) return *stop;
  const std::optional<std::string> only = line.value("--case");
  const std::optional<std::string> rssFrames = line.value("--rss-frames");
  // The growth is measured from the mark after the warm-up to the last frame.
  if (rssFrames && std::stoi(*rssFrames) <= kRssMarkFrame) {
    std::fprintf(stderr,
                 "stream_bench: --rss-frames needs more than %d frames: the resident set is first read at frame %d\n",
                 kRssMarkFrame, kRssMarkFrame);
    return tavix::bench::BenchCommandLine::kUsageError;
  }

  g_lpApp = new KernelObject;
  bool ok = true;
  for (const auto& c : kCases) {
    if (only && *only != c.name) continue;
    if (rssFrames) return MeasureRss(c, std::stoi(*rssFrames)) ? 0 : 1;
    ok = MeasureCase(c) && ok;
  }
  return ok ? 0 : 1;
}
