/*
 * Drives CTavixApp start-up and shutdown through a scripted login dialog and main window. The
 * dialog's login result and modal result choose the path. As these tests show, modal 2 ends
 * start-up; login result 100 runs the dialog again; 30 opens the main window; 102 skips it. The
 * main window's body can run the close path and report Closed or SetupFailed. The tests check
 * which threads, handles and buffers exist after each path, what trace.log and message boxes show,
 * and the exit status. A separate test checks the display scale.
 */
#include "app/tavix_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "app/display_scale.h"
#include "app/lifecycle_fixture.h"
#include "platform/thread.h"

using tavix::app::DisplayDpi;
using tavix::app::LoginDialogFields;
using tavix::app::MainWindowEnd;
using tavix::app::RunMainWindowClosePath;
using tavix::app::SetBufferAllocationFailureFrom;
using tavix::app::SetDisplayDpiSource;
using tavix::platform::SetWorkerStartFilter;

using namespace lifecycle_test;

namespace {

// Plays the login dialog: each run writes down the fields it was given, stores the next
// scripted login result and returns the next scripted modal result.
class ScriptedLoginDialog final : public tavix::app::LoginDialogRunner {
 public:
  struct Step {
    // Stored into g_lpApp->w_LoginResult before the run returns, which is where start-up reads the
    // outcome of the login.
    WORD loginResult;
    int modalResult;
  };
  explicit ScriptedLoginDialog(std::vector<Step> steps) : steps_(std::move(steps)) {}

  int Run(const LoginDialogFields& fields) override {
    seen.push_back(fields);
    // The n-th run uses the n-th step; an extra run throws std::out_of_range, so an empty script
    // fails any test in which the dialog runs.
    const Step step = steps_.at(seen.size() - 1);
    g_lpApp->w_LoginResult = step.loginResult;
    return step.modalResult;
  }

  std::vector<LoginDialogFields> seen;

 private:
  std::vector<Step> steps_;
};

// Plays the main window's modal run with a body the test supplies; the body's answer
// is how the run ended.
class ScriptedMainWindow final : public tavix::app::MainWindowRunner {
 public:
  explicit ScriptedMainWindow(std::function<MainWindowEnd()> body = {}) : body_(std::move(body)) {}
  MainWindowEnd Run() override {
    ++runs;
    // Without a body the run ends as Closed.
    return body_ ? body_() : MainWindowEnd::Closed;
  }
  int runs = 0;

 private:
  std::function<MainWindowEnd()> body_;
};

class TavixAppLifecycle : public LifecycleFixture {};

}  // namespace

TEST_F(TavixAppLifecycle, ClosingTheLoginDialogEndsStartUpWithoutStartingThreads) {
  CopyShippedCtrlFile();
  ScriptedLoginDialog login({{100, 2}});
  ScriptedMainWindow mainWindow;
  CTavixApp app(login, mainWindow);

  EXPECT_EQ(app.InitInstance(), 0);
  ASSERT_EQ(login.seen.size(), 1u);
  // These fields come from the ctrl file that CopyShippedCtrlFile puts in place.
  EXPECT_EQ(login.seen[0].server, "127.0.0.1");
  EXPECT_EQ(login.seen[0].userName, "mopel");
  EXPECT_EQ(login.seen[0].port, std::to_string(kClosedPort));
  EXPECT_EQ(login.seen[0].bitRate, "1200");
  EXPECT_EQ(mainWindow.runs, 0);
  ASSERT_NE(g_lpApp, nullptr);
  // Closing the login before any session starts leaves all five thread handles and the kernel
  // message semaphore null.
  const HANDLE threads[] = {g_lpApp->h_Process_KernelMessageThread, g_lpApp->h_Process_Terminate_Thread,
                            g_lpApp->h_Process_Init_Thread, g_lpApp->h_ConnectionThread, g_lpApp->h_ReLoginThread};
  for (const auto& thread : threads) EXPECT_EQ(thread, nullptr);
  EXPECT_EQ(g_lpApp->h_KernelMessageSemaphore, nullptr);

  EXPECT_EQ(app.ExitInstance(), 0);
  // ExitInstance deletes the KernelObject and leaves g_lpApp null.
  EXPECT_EQ(g_lpApp, nullptr);
}

// What the thread starter reports (a body's exception that ended its thread) reaches trace.log once
// start-up has opened it.
TEST_F(TavixAppLifecycle, AThreadEndedByAnExceptionIsNotedInTraceLog) {
  CopyShippedCtrlFile();
  ScriptedLoginDialog login({{100, 2}});
  ScriptedMainWindow mainWindow;
  CTavixApp app(login, mainWindow);
  EXPECT_EQ(app.InitInstance(), 0);
  HANDLE thrower = tavix::platform::startThread("Thrower", []() -> std::uint32_t {
    throw std::runtime_error("filesystem error: temp_directory_path: No such file or directory");
  });
  ASSERT_NE(thrower, nullptr);
  // The thread handle is signalled once the throwing body ends, so a result of 0 means the thread
  // is gone before trace.log is read.
  ASSERT_EQ(tavix::platform::waitOne(thrower, kThreadWorkBoundMs), 0);
  EXPECT_NE(TraceLog().find("thread Thrower ended by an exception: filesystem error: temp_directory_path: No such "
                            "file or directory\r\n"),
            std::string::npos)
      << TraceLog();
  EXPECT_EQ(app.ExitInstance(), 0);
  // Detaches the diagnostic sink that start-up set, so later tests do not write into this test's
  // trace.log.
  tavix::platform::setDiagnosticSink(nullptr);
}

TEST_F(TavixAppLifecycle, WithoutCtrlFileStartUpEndsBeforeTheLogin) {
  ScriptedLoginDialog login({});
  ScriptedMainWindow mainWindow;
  CTavixApp app(login, mainWindow);

  EXPECT_EQ(app.InitInstance(), 0);
  EXPECT_TRUE(login.seen.empty());
  // Without a ctrl file, start-up shows box 4094 and stops before any buffer is allocated.
  EXPECT_TRUE(BoxShown(4094));
  ASSERT_NE(g_lpApp, nullptr);
  EXPECT_EQ(g_lpApp->lp_SocketBuffer, nullptr);
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(g_lpApp, nullptr);
}

TEST_F(TavixAppLifecycle, AFailedBufferAllocationEndsStartUpAndExitFreesTheRest) {
  CopyShippedCtrlFile();
  // The first, a middle and the last of the eight buffers.
  for (const int failing : {0, 3, 7}) {
    // Makes allocation fail from the given buffer onwards; each pass builds a new app, and
    // ExitInstance must free whatever was allocated before the failure.
    SetBufferAllocationFailureFrom(failing);
    ScriptedLoginDialog login({});
    ScriptedMainWindow mainWindow;
    CTavixApp app(login, mainWindow);
    EXPECT_EQ(app.InitInstance(), 0) << failing;
    EXPECT_TRUE(login.seen.empty()) << failing;
    EXPECT_EQ(app.ExitInstance(), 0) << failing;
    EXPECT_EQ(g_lpApp, nullptr) << failing;
  }
}

TEST_F(TavixAppLifecycle, TheLoginDialogRunsAgainWhileNotLoggedInThenTheMainWindowClosesInOrder) {
  CopyShippedCtrlFile();
  // Two runs with result 100 leave the user logged out, so the dialog runs again; the third, with
  // 30, opens the main window once.
  ScriptedLoginDialog login({{100, 1}, {100, 1}, {30, 1}});
  bool threadsRan = false;
  ScriptedMainWindow mainWindow([&] {
    KernelObject& app = *g_lpApp;
    threadsRan = app.h_Process_KernelMessageThread && app.h_Process_Terminate_Thread && app.h_Process_Init_Thread &&
                 app.h_ConnectionThread && app.h_StartToGetJpegImageEvent;
    // Changed before the close path, so the ServerPort=8080 found in Setting.ini shows that the
    // close path saved the settings.
    app.CSettingINI.m_wWebPort = 8080;
    EXPECT_EQ(RunMainWindowClosePath(), 1);
    EXPECT_EQ(app.h_Process_KernelMessageThread, nullptr);
    EXPECT_EQ(app.h_ConnectionThread, nullptr);
    EXPECT_EQ(app.h_KernelMessageLockSemaphore, nullptr);
    EXPECT_EQ(app.lp_CtrlFileDevices, nullptr);
    return MainWindowEnd::Closed;
  });
  CTavixApp app(login, mainWindow);

  EXPECT_EQ(app.InitInstance(), 0);
  EXPECT_EQ(login.seen.size(), 3u);
  EXPECT_EQ(mainWindow.runs, 1);
  EXPECT_TRUE(threadsRan);
  // The close path saved the settings.
  EXPECT_NE(readText(folder / "Setting.ini").find("ServerPort=8080"), std::string::npos);
  // Both exit steps run again and find nothing to do.
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(g_lpApp, nullptr);
}

TEST_F(TavixAppLifecycle, AMainWindowThatCouldNotSetUpSendsTheUserBackToTheLogin) {
  CopyShippedCtrlFile();
  // Login, SetupFailed, login with 100, login with 30, then Closed: three dialog runs and two
  // main-window runs.
  ScriptedLoginDialog login({{30, 1}, {100, 1}, {30, 1}});
  std::vector<bool> sessionBuilt;
  ScriptedMainWindow mainWindow([&] {
    KernelObject& app = *g_lpApp;
    sessionBuilt.push_back(app.h_Process_KernelMessageThread && app.h_ConnectionThread && app.h_ConnectFinishEvent &&
                           app.lp_CtrlFileDevices);
    RunMainWindowClosePath();
    // Only the first run reports SetupFailed; the second ends normally.
    return sessionBuilt.size() == 1 ? MainWindowEnd::SetupFailed : MainWindowEnd::Closed;
  });
  CTavixApp app(login, mainWindow);

  EXPECT_EQ(app.InitInstance(), 0);
  EXPECT_EQ(login.seen.size(), 3u);
  EXPECT_EQ(mainWindow.runs, 2);
  // The second session was built whole again after the first one's close path.
  EXPECT_EQ(sessionBuilt, (std::vector<bool>{true, true}));
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(g_lpApp, nullptr);
}

TEST_F(TavixAppLifecycle, ClosingTheLoginAfterAFailedSetUpEndsTheProgram) {
  CopyShippedCtrlFile();
  // After the failed set-up, the second login closes the dialog with modal 2 and start-up ends;
  // the close path has already nulled the threads.
  ScriptedLoginDialog login({{30, 1}, {100, 2}});
  ScriptedMainWindow mainWindow([] {
    RunMainWindowClosePath();
    return MainWindowEnd::SetupFailed;
  });
  CTavixApp app(login, mainWindow);
  EXPECT_EQ(app.InitInstance(), 0);
  EXPECT_EQ(login.seen.size(), 2u);
  EXPECT_EQ(mainWindow.runs, 1);
  EXPECT_EQ(g_lpApp->h_Process_KernelMessageThread, nullptr);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(TavixAppLifecycle, ALoginResultOutsideTheLoggedInValuesSkipsTheMainWindow) {
  CopyShippedCtrlFile();
  ScriptedLoginDialog login({{102, 1}});
  ScriptedMainWindow mainWindow;
  CTavixApp app(login, mainWindow);
  EXPECT_EQ(app.InitInstance(), 0);
  EXPECT_EQ(mainWindow.runs, 0);
  // Result 102 skips the main window, yet the session threads were started, so ExitInstance has to
  // end them.
  EXPECT_NE(g_lpApp->h_Process_KernelMessageThread, nullptr);
  EXPECT_EQ(app.ExitInstance(), 0);
}

// Threads that cannot start after a successful login (a process limit): the user is told in a
// box, trace.log names the step, and the program's exit status says it failed.
TEST_F(TavixAppLifecycle, AFailedThreadStartAfterTheLoginIsToldAndEndsTheProgramAsFailed) {
  struct Case {
    const char* thread;
    const char* traced;
  };
  // Each case refuses one named thread and expects its start-up step to be named in trace.log.
  const Case cases[] = {{"Process_Init_Thread", "InitProcessResource failed\r\n"},
                        {"SessionLifetimeThread", "InitLoginResource failed\r\n"}};
  CopyShippedCtrlFile();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thread);
    const std::string refused = c.thread;
    // Only the named worker is refused; every other thread starts as usual.
    SetWorkerStartFilter([refused](std::string_view name) { return name == refused; });
    // Boxes from earlier cases are counted first, so each case must add exactly one box.
    const std::size_t boxesBefore = boxes.entries().size();
    ScriptedLoginDialog login({{30, 1}});
    ScriptedMainWindow mainWindow;
    CTavixApp app(login, mainWindow);
    EXPECT_EQ(app.InitInstance(), 0);
    EXPECT_EQ(mainWindow.runs, 0);
    EXPECT_NE(TraceLog().find(c.traced), std::string::npos);
    const auto shown = boxes.entries();
    ASSERT_EQ(shown.size(), boxesBefore + 1);
    EXPECT_NE(shown.back().find("could not start the threads"), std::string::npos) << shown.back();
    // Exit status 1 marks the failed start. The filter is then cleared so the next case starts
    // clean.
    EXPECT_EQ(app.ExitInstance(), 1);
    SetWorkerStartFilter({});
  }
}

TEST(DisplayScale, IsTheHorizontalResolutionOver96) {
  struct Case {
    WORD x, y;
    float scale;
  };
  // The scale is x / 96 and y is ignored: 120 gives 1.25; 144 gives 1.5 even with y = 96; 72 gives
  // 0.75.
  constexpr Case kCases[] = {{96, 96, 1.0f}, {120, 120, 1.25f}, {144, 96, 1.5f}, {72, 72, 0.75f}};
  KernelObject app;
  KernelObject* saved = g_lpApp;
  // Uses a KernelObject on the stack and puts the saved global back at the end.
  g_lpApp = &app;
  for (const auto& c : kCases) {
    SetDisplayDpiSource([c] { return DisplayDpi{c.x, c.y}; });
    EXPECT_EQ(SetDisplayScale(), 1);
    EXPECT_EQ(app.w_LogPixelsX, c.x);
    EXPECT_EQ(app.w_LogPixelsY, c.y);
    EXPECT_FLOAT_EQ(app.fl_DisplayScale, c.scale) << c.x;
  }
  SetDisplayDpiSource(nullptr);
  // Without a DPI source the scale is 1.0.
  EXPECT_EQ(SetDisplayScale(), 1);
  EXPECT_FLOAT_EQ(app.fl_DisplayScale, 1.0f);
  g_lpApp = saved;
}
