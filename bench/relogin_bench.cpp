// Recovery of a lost stream: the simulator cuts a healthy stream, and the time from the
// last picture of the old session to the first picture of the new one is measured. The
// session's fixed pauses on that path (the teardown's 100 ms and the re-login's 2 s
// before the start; the teardown's wait for a reset answer ends with the lost stream's
// thread) run at a hundredth and are then taken off, so what remains is the work itself. Scaling further
// would shorten the stream's own receive time-outs below a frame's time. Prints
// `recover_ms=<x>` (the median of the runs) last.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "app/process_resources.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "app/session_resources.h"
#include "app/system_buffers.h"
#include "app/worker_threads.h"
#include "command_line/bench_command_line.h"
#include "net/cgi_command_table.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/thread.h"
#include "platform/window_messages.h"

using tavix::app::SendLoginRequest;
using tavix::app::SignalSessionStart;
using tavix::app::TakeLoginReply;
using tavix::CopyHandleMember;
using tavix::net::BuildLoginQuery;
using tavix::net::kCgiLogin;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace tavix::platform;

constexpr int kRuns = 5;
constexpr int kCutFrame = 40;
constexpr double kTimeScale = 0.01;
constexpr double kFixedPausesMs = 100 + 2000;

// The simulator, started beside this program with a control file and stopped by its
// process id.
class Simulator {
 public:
  explicit Simulator(const std::filesystem::path& control) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string path = (self / "devsim").string();
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {path,    "--listen", "127.0.0.1:0", "--user", "admin", "--password",
                                     "admin", "--fps",    "0",           "--control", control.string()};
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
    if (line.rfind("listening ", 0) == 0 && colon != std::string::npos) {
      port_ = static_cast<WORD>(std::atoi(line.c_str() + colon + 1));
    }
  }
  ~Simulator() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  WORD port() const { return port_; }

 private:
  pid_t pid_ = -1;
  WORD port_ = 0;
};

// The main window as the bench sees it: the time of every picture drawn, and the moment
// the lost stream was reported (the kernel thread resets the connect button then).
class TimingWindow final : public tavix::app::MainWindowPort {
 public:
  void DrawVideoFrame() override {
    if (!g_lpApp->f_StreamAlive) return;
    {
      std::lock_guard guard(lock_);
      draws_.push_back(Clock::now());
    }
    setEvent(CopyHandleMember(g_lpApp->h_FinishShowImageJobEvent));
  }
  BOOL SetStatusText(const std::string&) override { return 1; }
  void ChangeItemPositionForDeviceModified() override {}
  void LayoutPanelControls() override {}
  void Repaint(bool) override {}
  void SetAlarmChannelText(const std::string&) override {}
  void ShowStreamLost() override {}
  void SetPtzControlKeyImage(int) override {}
  void SelectChannel(BYTE) override {}
  void SetCurrentChannel(BYTE) override {}
  void LayoutChannelBar() override {}
  void ShowCameraState(BYTE) override {}
  void ApplyViewModeSkin(BYTE) override {}
  void SetStateByFlag(DWORD mask, int) override {
    std::lock_guard guard(lock_);
    if (mask == 1 && lostAt_ == 0) lostAt_ = draws_.size();
  }

  // The gap between the last picture before the loss and the first after it, once both
  // exist.
  bool Recovery(double* ms) {
    std::lock_guard guard(lock_);
    if (lostAt_ == 0 || draws_.size() <= lostAt_) return false;
    *ms = std::chrono::duration<double, std::milli>(draws_[lostAt_] - draws_[lostAt_ - 1]).count();
    return true;
  }

 private:
  std::mutex lock_;
  std::vector<Clock::time_point> draws_;
  std::size_t lostAt_ = 0;
};

class NoSink final : public MessageSink {
 public:
  void post(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
};

// One cut and recovery on a fresh simulator and shared state; false when it did not
// recover within a minute.
bool MeasureRecovery(const std::filesystem::path& folder, double* ms) {
  const auto control = folder / "control.txt";
  std::ofstream(control) << "";
  Simulator simulator(control);
  if (simulator.port() == 0) return false;

  InitKernelObject();
  KernelObject& app = *g_lpApp;
  TimingWindow window;
  const WindowHandle handle = registerWindow(std::make_shared<NoSink>());
  app.h_MainDialogHandle = handle;
  app.lp_MainDialog = &window;
  LocalIpAddress = "127.0.0.1";
  app.CSettingINI.m_strServerName = "127.0.0.1";
  app.CSettingINI.m_wWebPort = simulator.port();
  app.CSettingINI.m_strUserName = "admin";
  app.CSettingINI.m_strPassword = "admin";
  bool recovered = AllocateSystemBuffer() && InitialSemaphore() && InitProcessResource() && InitLoginResource() &&
                   TakeLoginReply(SendLoginRequest(kCgiLogin, BuildLoginQuery("admin", "admin"), 15), app);
  if (recovered) {
    app.w_LoginResult = 30;
    std::ofstream(control) << "/Getvideo.cgi=cut-frame@" << kCutFrame << ":1\n";
    SignalSessionStart();
    recovered = false;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!(recovered = window.Recovery(ms)) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ExitLoginResource();
  ExitProcessResource();
  ExitLoginResource();
  FreeSystemBuffer();
  CloseSemaphores();
  unregisterWindow(handle);
  delete g_lpApp;
  g_lpApp = nullptr;
  return recovered;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr tavix::bench::BenchUsage kUsage{
      "relogin_bench",
      "Measures the time from a cut stream's last picture to the new session's first"
      " (recover_ms)."};
  if (std::optional<int> stop = tavix::bench::StopBeforeRun(kUsage, argc, argv)) return *stop;
  const auto folder = std::filesystem::temp_directory_path() / ("tavix-relogin-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setProgramFolder(std::filesystem::read_symlink("/proc/self/exe").parent_path());
  setTimeScale(kTimeScale);
  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    double ms = 0;
    if (MeasureRecovery(folder, &ms)) {
      const double work = ms - kFixedPausesMs * kTimeScale;
      std::printf("run=%d measured_ms=%.2f recover_ms=%.2f\n", run + 1, ms, work);
      runs.push_back(work);
    } else {
      std::printf("run=%d did not recover\n", run + 1);
    }
  }
  std::filesystem::remove_all(folder);
  if (runs.empty()) return 1;
  std::sort(runs.begin(), runs.end());
  std::printf("recover_ms=%.2f\n", runs[runs.size() / 2]);
  return 0;
}
