// The live stream end to end: N frames of 704 x 240 at quality 75 (the largest field a
// K47R sends) from the device simulator on loopback through the real get, compose and
// show threads to a draw sink, against TurboJPEG decoding the same frames alone on one
// thread. Prints `pipeline_fps=<x> decode_fps=<y> ratio=<x/y> rss_growth_kb=<z>` last,
// the RSS growth being that between frame 1000 and the last frame.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/blocking_socket.h"
#include "platform/thread.h"
#include "stream/stream_buffers.h"
#include "stream/stream_hooks.h"
#include "stream/stream_threads.h"

extern char** environ;

namespace {

using namespace tavix::platform;

constexpr int kFrames = 3000;
constexpr int kRssMarkFrame = 1000;
constexpr int kCapturedFrames = 25;

long RssKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The simulator, started beside this program and stopped by its process id.
class Simulator {
 public:
  Simulator() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string path = (self / "devsim").string();
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {path, "--listen", "127.0.0.1:0", "--model", "K47R", "--firmware", "1006",
                                     "--user", "admin", "--password", "admin", "--fps", "0", "--quality", "75"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening ", 0) == 0 && colon != std::string::npos) port_ = static_cast<WORD>(std::atoi(line.c_str() + colon + 1));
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

struct Pipeline {
  std::atomic<int> drawn{0};
  std::atomic<long> rssAtMark{0};
  std::chrono::steady_clock::time_point firstDraw;
  std::chrono::steady_clock::time_point lastDraw;
  std::mutex lock;
  std::vector<std::vector<unsigned char>> captured;
};

// One run of the pipeline over a fresh simulator and session. False when the stream
// was lost before N frames arrived (kernel request 1).
bool MeasurePipeline(Pipeline& pipeline, long* rssEnd) {
  Simulator simulator;
  if (simulator.port() == 0) {
    std::fprintf(stderr, "devsim did not start\n");
    return false;
  }
  const std::string id = Item(Get(simulator.port(), "/Login.cgi?Username=admin&Password=admin"), "Session-ID");
  Get(simulator.port(), "/Getdeviceinfo.cgi?Cookie=" + id + "&RES=0&QUA=0&NEWHR=1");

  KernelObject& app = *g_lpApp;
  std::vector<BYTE> socketBuffer(2 * SOCKET_BUFFER_SIZE), compose(IMAGE_BUFFER_SIZE), image(IMAGE_BUFFER_SIZE);
  std::vector<SocketFrameInfo> infos(2);
  app.lp_SocketBuffer = socketBuffer.data();
  app.lp_ComposeBuffer = compose.data();
  app.lp_ImageBuffer = image.data();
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
  app.str_ProductID = "K47R";
  app.C_RtpHeader.m_fNewHeader = 1;
  g_szSessionID = id;
  LocalIpAddress = "127.0.0.1";

  streamHooks().dispatchFrameToRecorders = [&](const BYTE* frame, DWORD length, DWORD, BOOL) {
    std::lock_guard guard(pipeline.lock);
    if (pipeline.captured.size() < kCapturedFrames) pipeline.captured.emplace_back(frame, frame + length);
  };
  std::atomic<bool> lost{false};
  // The draw sink: counts the pictures and gives each slot back at once.
  Handle kernel = startThread("draw sink", [&] {
    for (;;) {
      if (waitOne(app.h_KernelMessageSemaphore, kInfinite) != 0) return 0u;
      if (app.dw_KernelMessage == 1) lost = true;
      if (app.dw_KernelMessage == 2) {
        const int n = ++pipeline.drawn;
        const auto now = std::chrono::steady_clock::now();
        if (n == 1) pipeline.firstDraw = now;
        if (n == kRssMarkFrame) pipeline.rssAtMark = RssKb();
        pipeline.lastDraw = now;
        setEvent(app.h_FinishShowImageJobEvent);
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (pipeline.drawn < kFrames && !lost && std::chrono::steady_clock::now() < deadline) sleepMs(5);
  *rssEnd = RssKb();

  setEvent(app.h_NotifyGetJPEGImageThreadResetEvent);
  setEvent(app.h_EndofGetJpegImageEvent);
  setEvent(app.h_EndofShowImageEvent);
  for (Handle& t : threads) endThread(t, 2000);
  endThread(kernel, 2000);
  streamHooks() = StreamHooks{};
  if (pipeline.drawn < kFrames) {
    std::printf("stream lost after %d of %d frames\n", pipeline.drawn.load(), kFrames);
    return false;
  }
  return true;
}

}  // namespace

int main() {
  constexpr int kAttempts = 3;
  g_lpApp = new KernelObject;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    Pipeline pipeline;
    long rssEnd = 0;
    if (!MeasurePipeline(pipeline, &rssEnd)) continue;
    const int drawn = pipeline.drawn;
    const double pipelineSeconds = std::chrono::duration<double>(pipeline.lastDraw - pipeline.firstDraw).count();
    const double pipelineFps = (drawn - 1) / pipelineSeconds;

    tjhandle decoder = tjInitDecompress();
    std::vector<unsigned char> picture(IMAGE_BUFFER_SIZE);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      const auto& jpeg = pipeline.captured[static_cast<std::size_t>(i) % pipeline.captured.size()];
      tjDecompress2(decoder, jpeg.data(), jpeg.size(), picture.data(), 704, 704 * 3, 240, TJPF_BGR, TJFLAG_BOTTOMUP);
    }
    const double decodeFps = kFrames / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    tjDestroy(decoder);

    std::printf("frames=%d width=704 height=240 quality=75\n", drawn);
    std::printf("pipeline_fps=%.1f decode_fps=%.1f ratio=%.3f rss_growth_kb=%ld\n", pipelineFps, decodeFps,
                pipelineFps / decodeFps, rssEnd - pipeline.rssAtMark.load());
    return 0;
  }
  std::fprintf(stderr, "the stream was lost in every attempt\n");
  return 1;
}
