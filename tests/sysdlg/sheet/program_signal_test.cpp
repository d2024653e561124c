// The built program as a process of its own against the simulator, on a private X server the test
// starts: a SIGTERM while a window waits on a request the simulator holds ends the process with
// status 0 long before that request's time-out, nothing reaches the simulator after the signal, and
// no player link folder or lock file is left.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/devsim_fixture.h"

using tavix::testsupport::Devsim;

namespace {

namespace fs = std::filesystem;

// A close that waited for the held request would take its 15 s time-out; the close's own work
// (the threads' ends, the settings saved) fits well inside this, also under sanitizers.
constexpr int kExitBoundMs = 10000;
// Starting the X server, the program, its login and its set-up, under sanitizers on a busy machine.
constexpr int kStartBoundMs = 120000;
constexpr int kLookEveryMs = 100;
// The SYSTEM CONFIG button's middle, from the main window's right edge and top, in each layout.
constexpr int kSystemConfigFromRight = 21;
constexpr int kSystemConfigY = 48;
// The login window takes web ports below 10000.
constexpr int kFirstPort = 2000;
constexpr int kPortSpan = 7000;
constexpr int kPortTries = 50;

// Runs a helper program to its end; its standard output, or nothing when it failed.
std::optional<QString> RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess tool;
  tool.setProcessEnvironment(env);
  tool.start(program, args);
  if (!tool.waitForFinished(kExitBoundMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
    return std::nullopt;
  return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// Looks every kLookEveryMs until `done` holds, under `boundMs`.
template <typename Done>
bool LookUntil(Done done, int boundMs = kStartBoundMs) {
  QElapsedTimer since;
  since.start();
  while (!done()) {
    if (since.elapsed() > boundMs) return false;
    QThread::msleep(kLookEveryMs);
  }
  return true;
}

// An X server of the test's own, on the first free display, without a TCP listener.
class PrivateXServer {
 public:
  PrivateXServer() {
    server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    if (!server_.waitForStarted(kExitBoundMs)) return;
    QString number;
    LookUntil([&] {
      server_.waitForReadyRead(kLookEveryMs);
      number += QString::fromLatin1(server_.readAllStandardOutput());
      return number.contains('\n') || server_.state() != QProcess::Running;
    });
    if (number.contains('\n')) display_ = ":" + number.trimmed();
  }
  ~PrivateXServer() {
    server_.terminate();
    if (!server_.waitForFinished(kExitBoundMs)) server_.kill();
    server_.waitForFinished(kExitBoundMs);
  }
  const QString& display() const { return display_; }

 private:
  QProcess server_;
  QString display_;
};

class ProgramSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
      GTEST_SKIP() << "Xvfb and xdotool drive the program";
    std::string pattern = (fs::path(::testing::TempDir()) / "program-signal-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    programs_ = folder_ / "p";
    fs::create_directories(programs_);
    fs::create_directories(home());
    fs::create_directories(temporary());
    fs::create_directories(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);
    // The program folder is the executable's own: a link of the built program, and its data beside it.
    const fs::path bin = TAVIX_BIN_DIR;
    std::error_code linked;
    fs::create_hard_link(bin / "tavix", programs_ / "tavix", linked);
    if (linked) fs::copy_file(bin / "tavix", programs_ / "tavix");
    for (const char* data : {"BMP", "CtrlFile.ini", "alarm.wav"})
      if (fs::exists(bin / data)) fs::create_symlink(bin / data, programs_ / data);
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  fs::path home() const { return folder_ / "home"; }
  fs::path temporary() const { return folder_ / "t"; }
  fs::path runtime() const { return folder_ / "run"; }

  // The simulator on a free port the login window takes.
  std::unique_ptr<Devsim> StartDevsim(std::vector<std::string> args) {
    std::mt19937 pick(std::random_device{}());
    const int first = kFirstPort + static_cast<int>(pick() % kPortSpan);
    for (int attempt = 0; attempt < kPortTries; ++attempt) {
      std::vector<std::string> all = args;
      all.push_back("--listen");
      all.push_back("127.0.0.1:" + std::to_string(kFirstPort + (first - kFirstPort + attempt * 131) % kPortSpan));
      auto devsim = std::make_unique<Devsim>(all);
      if (devsim->started()) return devsim;
    }
    return nullptr;
  }

  // The login window opens filled in with the simulator's address, port and user.
  void WriteSettings(const Devsim& devsim) {
    std::ofstream out(programs_ / "Setting.ini");
    out << "[Lumora]\nServer Name=" << devsim.address() << "\nServerPort=" << devsim.port()
        << "\nUsername=" << Devsim::kUser << "\n";
  }

  QProcessEnvironment Environment(const QString& display) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", QString::fromStdString(home().string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home() / ".config").string()));
    env.insert("TMPDIR", QString::fromStdString(temporary().string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime().string()));
    // Under LeakSanitizer: the session bus library that Qt's X11 platform loads keeps a buffer
    // to the end; the program's own allocations stay checked.
    const fs::path suppressions = folder_ / "leaks.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    QString leaks = env.value("LSAN_OPTIONS");
    if (!leaks.isEmpty()) leaks += ':';
    env.insert("LSAN_OPTIONS", leaks + "suppressions=" + QString::fromStdString(suppressions.string()));
    return env;
  }

  // The visible window whose title matches `title`, as xdotool names it.
  static std::optional<QString> FindWindow(const QString& title, const QProcessEnvironment& env) {
    std::optional<QString> found;
    LookUntil([&] {
      found = RunTool("xdotool", {"search", "--onlyvisible", "--name", title}, env);
      if (found && found->isEmpty()) found.reset();
      return found.has_value();
    });
    if (found) *found = found->section('\n', 0, 0);
    return found;
  }

  // Anything the program leaves in the temporary folder or beside its files: a player link folder,
  // a lock file.
  std::vector<std::string> LeftBehind() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temporary())) left.push_back(entry.path().string());
    for (const auto& entry : fs::recursive_directory_iterator(folder_, fs::directory_options::skip_permission_denied)) {
      const std::string name = entry.path().filename().string();
      if (name.find("lock") != std::string::npos || name.rfind("tavix-player-", 0) == 0) left.push_back(name);
    }
    return left;
  }

  fs::path folder_;
  fs::path programs_;
};

// SYSTEM CONFIG's section fetch, held by the simulator when the signal comes.
TEST_F(ProgramSignal, EndsWithinItsBoundAtTheSectionFetch) {
  PrivateXServer x;
  ASSERT_FALSE(x.display().isEmpty()) << "the X server did not start";
  auto devsim = StartDevsim({"--model", "K41R", "--firmware", "1020", "--stall-ms", "60000"});
  ASSERT_NE(devsim, nullptr) << "the simulator did not start";
  WriteSettings(*devsim);
  const QProcessEnvironment env = Environment(x.display());

  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QString::fromStdString((programs_ / "tavix").string()), {});
  ASSERT_TRUE(program.waitForStarted(kStartBoundMs));
  struct EndAnyway {
    QProcess& program;
    ~EndAnyway() {
      if (program.state() == QProcess::NotRunning) return;
      program.kill();
      program.waitForFinished(kExitBoundMs);
    }
  } endAnyway{program};

  // The login window opens with the password to type; Enter logs in.
  const auto login = FindWindow("^Login$", env);
  ASSERT_TRUE(login) << "no login window";
  ASSERT_TRUE(RunTool("xdotool", {"windowfocus", "--sync", *login}, env));
  ASSERT_TRUE(RunTool("xdotool", {"type", "--delay", "20", QString::fromLatin1(Devsim::kPassword.data(),
                                                                                 Devsim::kPassword.size())},
                      env));
  ASSERT_TRUE(RunTool("xdotool", {"key", "Return"}, env));
  const auto main = FindWindow("^Lumora : ", env);
  ASSERT_TRUE(main) << "no main window";

  devsim->setControl("/GetSysCfg.cgi=stall:1");
  const std::size_t fetchesBefore = devsim->requestsTo("/GetSysCfg.cgi").size();
  const auto fetchHeld = [&] { return devsim->requestsTo("/GetSysCfg.cgi").size() > fetchesBefore; };
  // A click during the window's set-up is not taken: the button is clicked until the fetch comes.
  bool held = LookUntil([&] {
    if (fetchHeld()) return true;
    // The layout follows the stream's picture size, so the window's width is read each time.
    const auto geometry = RunTool("xdotool", {"getwindowgeometry", "--shell", *main}, env);
    const qsizetype at = geometry ? geometry->indexOf("WIDTH=") : -1;
    if (at < 0) return false;
    const int width = geometry->mid(at + 6).section('\n', 0, 0).toInt();
    RunTool("xdotool", {"mousemove", "--window", *main, QString::number(width - kSystemConfigFromRight),
                        QString::number(kSystemConfigY), "click", "1"},
            env);
    return LookUntil(fetchHeld, 10 * kLookEveryMs);
  });
  ASSERT_TRUE(held) << "the section fetch did not come";

  const std::size_t requestsAtSignal = devsim->requests().size();
  QElapsedTimer sinceSignal;
  sinceSignal.start();
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(kExitBoundMs)) << "still running " << kExitBoundMs << " ms after the signal";
  const qint64 tookMs = sinceSignal.elapsed();
  RecordProperty("exit_ms_after_signal", static_cast<int>(tookMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  const auto requests = devsim->requests();
  for (std::size_t i = requestsAtSignal; i < requests.size(); ++i)
    ADD_FAILURE() << "after the signal: " << requests[i].path;
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

}  // namespace
