#include "app/relogin_thread.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/kernel_request_bus.h"
#include "app/lifecycle_fixture.h"
#include "app/process_threads.h"
#include "app/relogin_pauses_compressed.h"
#include "app/session_requests.h"
#include "app/session_globals.h"
#include "platform/thread.h"
#include "net/cgi_command_table.h"
#include "net/scoped_name_resolver.h"
#include "support/devsim_fixture.h"

using tavix::app::ConnectSession;
using tavix::app::DisconnectSession;
using tavix::app::EndReLoginThread;
using tavix::app::kReloginStatusElapsed;
using tavix::app::kReloginStatusFailed;
using tavix::app::kReloginStatusLinked;
using tavix::app::kReloginStatusStart;
using tavix::app::kReloginStatusTooManyUsers;
using tavix::app::kReloginStatusUnlinked;
using tavix::app::kStartLoginText;
using tavix::app::PostKernelRequest;
using tavix::app::ReLoginBackOffMs;
using tavix::app::BuildSessionDeviceInfoQuery;
using tavix::app::SendLoginRequest;
using tavix::net::kCgiGetdeviceinfo;
using tavix::CopyHandleMember;
using tavix::platform::SetWorkerStartFilter;

using namespace lifecycle_test;
using namespace tavix::platform;
using tavix::testsupport::Devsim;

namespace {

// The process threads and a first session running against the simulator, the main
// window attached. Only the re-login's pauses are compressed.
class ReLogin : public LifecycleFixture {
 protected:
  void Start(const std::vector<std::string>& devsimArgs) {
    devsim = std::make_unique<Devsim>(devsimArgs);
    ASSERT_TRUE(devsim->started());
    CopyShippedCtrlFile();
    Prepare();
    AttachMainWindow();
    pauses.reset();
    pauses = std::make_unique<ReLoginPausesCompressed>(sink);
    LocalIpAddress = "127.0.0.1";
    CIniSettings& settings = g_lpApp->CSettingINI;
    settings.m_strServerName = devsim->address();
    settings.m_szServerName = "";
    settings.m_wWebPort = devsim->port();
    settings.m_strUserName = Devsim::kUser;
    settings.m_strPassword = Devsim::kPassword;
    ASSERT_EQ(InitProcessResource(), 1);
    ASSERT_EQ(InitLoginResource(), 1);
  }

  // Waits (bounded) for the re-login thread to end and returns its exit code.
  static DWORD ReLoginEnd() {
    const HANDLE thread = CopyHandleMember(g_lpApp->h_ReLoginThread);
    if (!thread || waitOne(thread, kThreadWorkBoundMs) != 0) return 0xDEAD;
    DWORD code = 0xDEAD;
    threadExitCode(thread, &code);
    return code;
  }

  // Ends the first session and has the re-login thread log in to `server` on `port`; true once the
  // thread has ended logged in (waited for within the bound).
  static bool ReLogInTo(const std::string& server, WORD port) {
    if (!DisconnectSession() &&
        waitOne(CopyHandleMember(g_lpApp->h_Process_Reply_TerminateEvent), kThreadWorkBoundMs) != 0)
      return false;
    g_lpApp->CSettingINI.m_strServerName = server;
    g_lpApp->CSettingINI.m_wWebPort = port;
    return ConnectSession() && ReLoginEnd() == 0;
  }

  // The re-login statuses posted so far, as lParam values.
  std::vector<long> Statuses() const {
    std::vector<long> statuses;
    for (const auto& m : sink->raw()) {
      if (m.msg == WM_RELOGIN_STATUS) statuses.push_back(static_cast<long>(m.lParam));
    }
    return statuses;
  }

  std::vector<std::uintptr_t> StatusParams(long status) const {
    std::vector<std::uintptr_t> params;
    for (const auto& m : sink->raw()) {
      if (m.msg == WM_RELOGIN_STATUS && m.lParam == status) params.push_back(m.wParam);
    }
    return params;
  }

  std::vector<std::string> CallsBesideDrawing() const {
    std::vector<std::string> calls = mainWindow.calls.entries();
    std::erase(calls, "DrawVideoFrame");
    return calls;
  }

  std::unique_ptr<Devsim> devsim;
  // Outlives the threads: the fixture's teardown ends them first.
  std::unique_ptr<ReLoginPausesCompressed> pauses;
  // The test's names, answered until the teardown has ended every thread that may look one up
  // (a re-login the test's end sets off among them).
  std::optional<tavix::test::ScopedNameResolver> names;
};

const auto kStartText = reinterpret_cast<std::uintptr_t>(kStartLoginText);

}  // namespace

TEST_F(ReLogin, ALostStreamLogsInAgainAfterABusyRefusalAndStartsTheNextSession) {
  Start({"--fault", "/Login.cgi=busy:1", "--lifetime", "5"});
  const HANDLE firstSession = CopyHandleMember(g_lpApp->h_ConnectionThread);
  const std::uint64_t posted = steadyMs();
  ASSERT_TRUE(PostKernelRequest(Get_Image_TimeOut_Message));
  // Served once the lock is free again; the re-login thread runs by then.
  const HANDLE lock = CopyHandleMember(g_lpApp->h_KernelMessageLockSemaphore);
  ASSERT_EQ(waitOne(lock, kThreadWorkBoundMs), 0);
  releaseSemaphore(lock);
  ASSERT_EQ(ReLoginEnd(), 0u);
  const std::uint64_t ended = steadyMs();

  EXPECT_EQ(Statuses(), (std::vector<long>{kReloginStatusStart, kReloginStatusTooManyUsers, kReloginStatusFailed,
                                           kReloginStatusElapsed, kReloginStatusUnlinked, kReloginStatusStart,
                                           kReloginStatusLinked}));
  EXPECT_EQ(StatusParams(kReloginStatusStart), (std::vector<std::uintptr_t>{kStartText, kStartText}));
  // 20 s for the busy device and 3 s before the elapsed time is taken; the 3 s back-off and
  // the 2 s before the next attempt come after it. A busy machine lengthens every step, so
  // the top bound is what this run took, less those two pauses (and a second of rounding).
  const auto elapsed = StatusParams(kReloginStatusElapsed);
  ASSERT_EQ(elapsed.size(), 1u);
  EXPECT_GE(elapsed[0], 23u);
  EXPECT_LE(elapsed[0], (ended - posted) / 1000 - 5 + 1);

  // The next session's stream may already have started behind these.
  EXPECT_EQ(TraceLog().rfind("case Get_Image_TimeOut_Message\r\n"
                             "login failed\r\n"
                             "login failure: status 202\r\n"
                             "login success\r\n"
                             "start to send get device info command\r\n"
                             "Command success\r\n"
                             "Send start event\r\n",
                             0),
            0u);
  // The next session's first frames may already have laid the window out behind these calls.
  const std::vector<std::string> want = {"ShowStreamLost", "SetStateByFlag 1 1", "SetAlarmChannelText ",
                                         "SetPtzControlKeyImage 0", "ChangeItemPositionForDeviceModified",
                                         "LayoutPanelControls", "Repaint erase"};
  std::vector<std::string> calls = CallsBesideDrawing();
  ASSERT_GE(calls.size(), want.size());
  calls.resize(want.size());
  EXPECT_EQ(calls, want);

  // The device was asked in the session's way, and the next session is built and started.
  EXPECT_EQ(devsim->requestsTo("/Login.cgi").size(), 2u);
  const auto info = devsim->requestsTo("/Getdeviceinfo.cgi");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].param("CH"), std::to_string(g_lpApp->CSettingINI.m_bSelectedChannel.load()));
  EXPECT_EQ(info[0].param("NEWHR"), "1");
  EXPECT_EQ(devsim->requestsTo("/GetSysCfg.cgi").size(), 1u);
  EXPECT_EQ(g_lpApp->w_LoginResult, 30);
  EXPECT_EQ(g_lpApp->dw_LifeTime, 5);
  EXPECT_FALSE(g_szSessionID.empty());
  const HANDLE nextSession = CopyHandleMember(g_lpApp->h_ConnectionThread);
  ASSERT_TRUE(nextSession);
  EXPECT_NE(nextSession, firstSession);
  EXPECT_TRUE(mainWindow.calls.waitFor("DrawVideoFrame"));
}

TEST_F(ReLogin, DisconnectThenConnectLogsInOnceAndRefusesASecondConnect) {
  Start({});
  ASSERT_TRUE(DisconnectSession() ||
              waitOne(CopyHandleMember(g_lpApp->h_Process_Reply_TerminateEvent), kThreadWorkBoundMs) == 0);
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_ConnectionThread));

  ASSERT_TRUE(ConnectSession());
  ASSERT_EQ(ReLoginEnd(), 0u);
  EXPECT_EQ(Statuses(), (std::vector<long>{kReloginStatusStart, kReloginStatusLinked}));
  EXPECT_TRUE(CopyHandleMember(g_lpApp->h_ConnectionThread));
  EXPECT_EQ(g_lpApp->f_SessionActive, 1);
  // A session is under way: connect does nothing.
  EXPECT_FALSE(ConnectSession());
  EXPECT_EQ(devsim->requestsTo("/Login.cgi").size(), 1u);
}

TEST_F(ReLogin, ARefusedLoginRetriesWithPausesUntilTheThreadIsEnded) {
  Start({});
  g_lpApp->CSettingINI.m_strPassword = "wrong";
  ASSERT_TRUE(ConnectSession());
  ASSERT_TRUE(sink->messages.waitFor(RecordingSink::entry(WM_RELOGIN_STATUS, kStartText, kReloginStatusStart), 3));
  EndReLoginThread(30);
  EXPECT_FALSE(g_lpApp->h_ReLoginThread);

  const std::vector<long> statuses = Statuses();
  ASSERT_GE(statuses.size(), 9u);
  EXPECT_EQ(std::vector<long>(statuses.begin(), statuses.begin() + 9),
            (std::vector<long>{kReloginStatusStart, kReloginStatusFailed, kReloginStatusElapsed,
                               kReloginStatusUnlinked, kReloginStatusStart, kReloginStatusFailed,
                               kReloginStatusElapsed, kReloginStatusUnlinked, kReloginStatusStart}));
  // 3 s, then 3 s of back-off and 2 s before the next attempt.
  const auto elapsed = StatusParams(kReloginStatusElapsed);
  ASSERT_GE(elapsed.size(), 2u);
  EXPECT_GE(elapsed[0], 3u);
  EXPECT_GE(elapsed[1], 11u);
  EXPECT_EQ(g_lpApp->w_LoginResult, 100);
  // Each failure with its reason, and never the password.
  EXPECT_EQ(TraceLog().rfind("login failed\r\nlogin failure: ", 0), 0u) << TraceLog();
  EXPECT_EQ(TraceLog().find("wrong"), std::string::npos);
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_StartToGetJpegImageEvent) == nullptr);
}

TEST_F(ReLogin, KeepsTheSelectedChannelInRangeForTheModel) {
  struct Case {
    const char* model;
    BYTE channel;
    const char* sent;
  };
  constexpr Case kCases[] = {{"K41R", 17, "0"}, {"K41R", 16, "16"}, {"K43R", 9, "0"}, {"K45R", 5, "0"},
                             {"K47R", 0, "1"},  {"K47R", 3, "1"},   {"K47R", 2, "2"}};
  for (const auto& c : kCases) {
    Start({"--model", c.model});
    g_lpApp->CSettingINI.m_bSelectedChannel = c.channel;
    ASSERT_TRUE(ConnectSession()) << c.model;
    ASSERT_EQ(ReLoginEnd(), 0u) << c.model;
    const auto info = devsim->requestsTo("/Getdeviceinfo.cgi");
    ASSERT_FALSE(info.empty()) << c.model;
    EXPECT_EQ(info[0].param("CH"), c.sent) << c.model << " " << int{c.channel};
    TearDown();
    SetUp();
  }
}

TEST_F(ReLogin, AHostNameIsResolvedAgainAndLeavesTheAddress) {
  names.emplace(tavix::test::ScopedNameResolver::Names{{"dvr-a", "127.0.0.1"}});
  Start({});
  g_lpApp->CSettingINI.m_szServerName = "dvr-a";
  g_lpApp->CSettingINI.m_strServerName = "10.0.0.1";
  ASSERT_TRUE(ConnectSession());
  ASSERT_EQ(ReLoginEnd(), 0u);
  EXPECT_EQ(g_lpApp->CSettingINI.m_strServerName.get(), "127.0.0.1");
}

// Two devices on one port at two addresses: 127.0.0.8 (A) and 127.0.0.9 (B).
struct TwoDevices {
  std::unique_ptr<Devsim> a;
  std::unique_ptr<Devsim> b;
};
TwoDevices twoDevicesOnOnePort(std::vector<std::string> aArgs = {}) {
  aArgs.insert(aArgs.end(), {"--listen", "127.0.0.8:0"});
  for (int attempt = 0; attempt < 5; ++attempt) {
    TwoDevices devices;
    devices.a = std::make_unique<Devsim>(aArgs);
    if (!devices.a->started()) continue;
    devices.b = std::make_unique<Devsim>(
        std::vector<std::string>{"--listen", "127.0.0.9:" + std::to_string(devices.a->port())});
    if (devices.b->started()) return devices;
  }
  return {};
}

// Logged in by name, the device takes a new address (the Network page's IP, or its own new domain
// applied with DHCP) and goes away from the old one: the re-login goes to the new address, never
// back to the name it was logged in by, and the settings save the new address.
TEST_F(ReLogin, AfterALoginByNameTheDevicesNewAddressIsWhereTheReLoginGoes) {
  for (const std::string newAddress : {"127.0.0.9", "devb"}) {
    SCOPED_TRACE(newAddress);
    names.emplace(tavix::test::ScopedNameResolver::Names{{"dvr-a", "127.0.0.8"}, {"devb", "127.0.0.9"}});
    TwoDevices devices = twoDevicesOnOnePort();
    ASSERT_TRUE(devices.b);
    Start({});
    ASSERT_TRUE(ReLogInTo("dvr-a", devices.a->port()));
    CIniSettings& settings = g_lpApp->CSettingINI;
    ASSERT_EQ(devices.a->requestsTo("/Login.cgi").size(), 1u);
    EXPECT_EQ(settings.m_szServerName.get(), "dvr-a");

    // The device takes its new address; its next answer hands it over, then it leaves the old one.
    g_strPendingServer = newAddress;
    g_fPendingServer = 1;
    EXPECT_FALSE(SendLoginRequest(kCgiGetdeviceinfo, BuildSessionDeviceInfoQuery(*g_lpApp), 15).empty());
    ASSERT_TRUE(DisconnectSession() ||
                waitOne(CopyHandleMember(g_lpApp->h_Process_Reply_TerminateEvent), kThreadWorkBoundMs) == 0);
    devices.a.reset();
    ASSERT_TRUE(ConnectSession());
    ASSERT_EQ(ReLoginEnd(), 0u);
    EXPECT_EQ(devices.b->requestsTo("/Login.cgi").size(), 1u);
    EXPECT_EQ(settings.m_strServerName.get(), "127.0.0.9");

    BYTE turbo = 0;
    ASSERT_TRUE(settings.WriteSetting(turbo));
    EXPECT_NE(readText(folder / "Setting.ini").find("Server Name=" + newAddress + "\r\n"), std::string::npos)
        << readText(folder / "Setting.ini");
    TearDown();
    SetUp();
  }
}

// Logged in by name, an attempt whose login the device accepts and whose device information it
// refuses is followed by one that looks the name up again: the device has moved to another address
// meanwhile, and the re-login follows it rather than send the password to the old one.
TEST_F(ReLogin, EachAttemptLooksTheNameUpAgain) {
  names.emplace(tavix::test::ScopedNameResolver::Moves{{"dvr-a", {"127.0.0.8", "127.0.0.9"}}});
  TwoDevices devices = twoDevicesOnOnePort({"--fault", "/Getdeviceinfo.cgi=status-500:1"});
  ASSERT_TRUE(devices.b);
  Start({});
  ASSERT_TRUE(ReLogInTo("dvr-a", devices.a->port()));
  const CIniSettings& settings = g_lpApp->CSettingINI;
  EXPECT_EQ(devices.a->requestsTo("/Login.cgi").size(), 1u);
  EXPECT_EQ(devices.a->requestsTo("/Getdeviceinfo.cgi").size(), 1u);
  EXPECT_EQ(devices.b->requestsTo("/Login.cgi").size(), 1u);
  EXPECT_EQ(settings.m_szServerName.get(), "dvr-a");
  EXPECT_EQ(settings.m_strServerName.get(), "127.0.0.9");
}

TEST(ReLoginBackOff, GrowsByThreeSecondsEveryTwoThousandAttemptsUpToThirty) {
  const struct {
    std::uint64_t attempt;
    DWORD ms;
  } cases[] = {{0, 3000}, {1999, 3000}, {2000, 6000}, {3999, 6000}, {4000, 9000},
               {17999, 27000}, {18000, 30000}, {1000000, 30000}, {UINT64_MAX, 30000}};
  for (const auto& c : cases) EXPECT_EQ(ReLoginBackOffMs(c.attempt), c.ms) << c.attempt;
}

// An attempt that fails after the device accepted the connection is followed by a new
// login, which the device then accepts.
TEST_F(ReLogin, AnAttemptFailedAfterTheLoginStartsOverWithANewLogin) {
  const struct {
    const char* fault;
    std::size_t infoRequests;
    const char* trace;
  } cases[] = {
      {"/Getdeviceinfo.cgi=status-500:1", 2,
       "login success\r\nstart to send get device info command\r\nCommand failed\r\n"
       "login failure: device information, status 500\r\nlogin success\r\n"},
      {"/Login.cgi=no-session:1", 1,
       "login success\r\nlogin failure: reply without a usable session\r\nlogin success\r\n"
       "start to send get device info command\r\n"},
  };
  for (const auto& c : cases) {
    sink = std::make_shared<RecordingSink>();
    Start({"--fault", c.fault});
    ASSERT_TRUE(DisconnectSession() ||
                waitOne(CopyHandleMember(g_lpApp->h_Process_Reply_TerminateEvent), kThreadWorkBoundMs) == 0);
    ASSERT_TRUE(ConnectSession()) << c.fault;
    ASSERT_EQ(ReLoginEnd(), 0u) << c.fault;
    EXPECT_EQ(Statuses(), (std::vector<long>{kReloginStatusStart, kReloginStatusFailed, kReloginStatusElapsed,
                                             kReloginStatusUnlinked, kReloginStatusStart, kReloginStatusLinked}))
        << c.fault;
    EXPECT_EQ(devsim->requestsTo("/Login.cgi").size(), 2u) << c.fault;
    EXPECT_EQ(devsim->requestsTo("/Getdeviceinfo.cgi").size(), c.infoRequests) << c.fault;
    EXPECT_NE(TraceLog().find(c.trace), std::string::npos) << c.fault;
    EXPECT_FALSE(g_szSessionID.empty()) << c.fault;
    EXPECT_EQ(g_lpApp->w_LoginResult, 30) << c.fault;
    EXPECT_TRUE(CopyHandleMember(g_lpApp->h_ConnectionThread)) << c.fault;
    TearDown();
    SetUp();
  }
}

// After the login the capability word comes from byte 20 of INF on recorders with a
// firmware of 1035 or later, and each model makes its own peripheral current.
TEST_F(ReLogin, TakesTheCapabilityAndMakesThePeripheralOfTheModelCurrent) {
  const struct {
    const char* model;
    const char* firmware;
    const char* multiChannel;
    BYTE channel;
    DWORD capability;
    BYTE currentBus;
  } cases[] = {
      {"K41R", "1046", "1", 2, 0x1234, 7}, {"K43R", "1035", "0", 2, 0x1234, 5}, {"K45R", "1034", "1", 1, 0, 6},
      {"P20T", "1046", "0", 1, 0, 5},      {"H61N", "1046", "0", 1, 0, 5},      {"K47R", "1046", "0", 1, 0, 5},
      {"K47R", "1046", "0", 2, 0, 6},
  };
  for (const auto& c : cases) {
    Start({"--model", c.model, "--firmware", c.firmware, "--multich", c.multiChannel, "--capability", "0x1234",
           "--masters", "5:2,6:3,7:4"});
    ASSERT_TRUE(DisconnectSession() ||
                waitOne(CopyHandleMember(g_lpApp->h_Process_Reply_TerminateEvent), kThreadWorkBoundMs) == 0);
    g_lpApp->dw_Capability = 0;
    g_lpApp->CSettingINI.m_bSelectedChannel = c.channel;
    ASSERT_TRUE(ConnectSession()) << c.model;
    ASSERT_EQ(ReLoginEnd(), 0u) << c.model;
    EXPECT_EQ(g_lpApp->dw_Capability.load(), c.capability) << c.model << " " << c.firmware;
    EXPECT_EQ(g_lpApp->C_ControlD.GetCurrentNumber(), c.currentBus) << c.model << " channel " << int{c.channel};
    TearDown();
    SetUp();
  }
}

TEST_F(ReLogin, AResumedManualRecordingShowsTheRecordButtonPressed) {
  Start({});
  g_lpApp->CSettingINI.m_strRecordPath = folder.string();
  CUserRecord& user = g_lpApp->C_UserRecord;
  ASSERT_EQ(user.OpenRecordFile(folder.string()), 1);
  ASSERT_TRUE(PostKernelRequest(Get_Image_TimeOut_Message));
  const HANDLE lock = CopyHandleMember(g_lpApp->h_KernelMessageLockSemaphore);
  ASSERT_EQ(waitOne(lock, kThreadWorkBoundMs), 0);
  releaseSemaphore(lock);
  ASSERT_EQ(ReLoginEnd(), 0u);
  const std::vector<std::string> calls = CallsBesideDrawing();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetStateByFlag 32 1"), calls.end());
  EXPECT_EQ(user.StopRecord(), 1);
}

TEST_F(ReLogin, AFailedSessionRebuildIsUndoneAndTheNextAttemptBuildsIt) {
  Start({});
  ASSERT_TRUE(DisconnectSession() ||
              waitOne(CopyHandleMember(g_lpApp->h_Process_Reply_TerminateEvent), kThreadWorkBoundMs) == 0);
  auto refused = std::make_shared<std::atomic<int>>(0);
  SetWorkerStartFilter([refused](std::string_view name) {
    return name == "SessionLifetimeThread" && refused->fetch_add(1) == 0;
  });
  ASSERT_TRUE(ConnectSession());
  ASSERT_EQ(ReLoginEnd(), 0u);
  EXPECT_EQ(Statuses(), (std::vector<long>{kReloginStatusStart, kReloginStatusLinked, kReloginStatusFailed,
                                           kReloginStatusElapsed, kReloginStatusUnlinked, kReloginStatusStart,
                                           kReloginStatusLinked}));
  EXPECT_NE(TraceLog().find("session rebuild failed\r\n"), std::string::npos);
  EXPECT_EQ(devsim->requestsTo("/Login.cgi").size(), 2u);
  EXPECT_TRUE(CopyHandleMember(g_lpApp->h_ConnectionThread));
  EXPECT_EQ(g_lpApp->f_SessionActive, 1);
}
