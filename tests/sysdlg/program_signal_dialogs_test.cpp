// The built program as a process against the simulator, a SIGTERM at each wait of its long-running
// dialogs: a network backup and a server-log download held by the simulator, a firmware upload held
// at its first piece, and the disc engine's start and a burn held by a test engine. Each ends the
// process with status 0 well before the held request's time-out, shows no window after the signal,
// sends only the request the dialog's own Cancel sends, and leaves no lock file or link folder. The X
// server's end at such a wait takes the same close (status 1, as Qt's X11 platform ends the process).
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "sysdlg/program_process.h"

namespace {

namespace fs = std::filesystem;
using tavix::test::process::kUsersLoggingRules;
using tavix::test::process::LookUntil;
using tavix::test::process::ProgramOutput;
using tavix::test::process::ProgramProcess;
using tavix::test::process::QtLoggingRules;

// Keys sent while a window waits are dropped: they are sent again after this when nothing came of
// them.
constexpr int kPressEveryMs = 3000;
// The bytes of the backup that arrive before the simulator holds it.
constexpr int kBackupBytesBeforeHold = 4096;
// The disc engine's start takes this long, as a drive scan does; the signal comes within it.
constexpr int kEngineStartMs = 2000;

std::vector<std::string> RecorderArgs(const char* firmware) {
  return {"--model", "K41R", "--firmware", firmware, "--stall-ms", "60000"};
}

class ProgramSignalDialogs : public ProgramProcess {
 protected:
  // Presses `keys` until `taken` shows that the program took them (keys sent while a window waits
  // are dropped), then waits for `came`.
  ::testing::AssertionResult PressUntil(const std::vector<std::string>& keys, const std::function<bool()>& taken,
                                        const std::function<bool()>& came) const {
    const bool pressed = LookUntil([&] {
      if (taken()) return true;
      PressKeys(keys);
      return LookUntil(taken, kPressEveryMs);
    });
    if (!pressed) return ::testing::AssertionFailure() << "the keys were not taken";
    if (!LookUntil(came)) return ::testing::AssertionFailure() << "nothing came of the keys";
    return ::testing::AssertionSuccess();
  }

  // The Network Backup page from the sheet's tree (Home, the DVR branch opened, its third page),
  // once its disk list has come.
  ::testing::AssertionResult SelectNetworkBackup() {
    const std::size_t before = devsim_->requestsTo("/GetDvrHDD.cgi").size();
    if (!PressKeys({"Home", "Down", "Right", "Down", "Down", "Down"}))
      return ::testing::AssertionFailure() << "xdotool could not select the page";
    if (!RequestCame("/GetDvrHDD.cgi", before))
      return ::testing::AssertionFailure() << "the page's disk list was not asked for";
    return ::testing::AssertionSuccess();
  }

  // The page's Start, its last control: Shift+Tab from the tree reaches it. Network Backup's Start
  // first makes the backup's file.
  ::testing::AssertionResult PressStart(const std::function<bool()>& came) const {
    return PressUntil({"shift+Tab", "space"}, [&] { return fs::exists(backup()); }, came);
  }

  // The test engine registered beside the program, before it starts, holding `call` ("NAME" or
  // "NAME MS").
  void UseEngineHolding(const std::string& call) {
    fs::create_directories(engine());
    fs::copy_file(fs::path(TAVIX_BIN_DIR) / "burn_fakes" / "process" / "NeroAPI.so", engine() / "NeroAPI.so");
    std::ofstream(engine() / "hold") << call << "\n";
    std::ofstream(programs() / "registry.ini") << "[SOFTWARE\\ahead\\Shared]\nNeroAPI=" << engine().string() << "\n";
  }
  fs::path engine() const { return folder_ / "engine"; }
  bool engineHolds() const { return fs::exists(engine() / "holding"); }
  // The login window's firmware upgrade, its upload held by the device at its first piece.
  ::testing::AssertionResult StartTheHeldUpload() {
    const fs::path components = folder_ / "firmware";
    fs::create_directories(components);
    std::ofstream(components / "KERNEL16.BIN") << std::string(5000, 'k');
    // Firmware before 1070 takes the upload in pieces, each a request of its own.
    if (auto atLogin = StartToLogin(RecorderArgs("1046"), "Upgrade DVR FW Path=" + components.string() + "\n");
        !atLogin)
      return atLogin;
    devsim_->setControl("/UpgradeFW.cgi=stall:1");
    if (auto clicked = ClickUpgrade(); !clicked) return clicked;
    const auto upgrade = FindWindow("^Upgrade Firware$");
    if (!upgrade) return ::testing::AssertionFailure() << "no upgrade dialog";
    if (!Focus(*upgrade)) return ::testing::AssertionFailure() << "the upgrade dialog takes no focus";
    // The end's checks need a window of the program listed as it comes.
    main_ = *upgrade;
    // From the path box: Find..., then Upgrade. Nothing waits once the dialog shows.
    if (!PressKeys({"Tab", "Tab", "space"})) return ::testing::AssertionFailure() << "xdotool could not start it";
    if (!RequestCame("/UpgradeFW.cgi", 0)) return ::testing::AssertionFailure() << "the upload did not start";
    // The upload's keeper connection, opened before its first piece went on a second one, is never
    // answered: it is waited for, so the end's count of what was sent before it holds it.
    if (!RequestCame("/Getvideo.cgi", 0))
      return ::testing::AssertionFailure() << "the upload's keeper connection did not come";
    return ::testing::AssertionSuccess();
  }
  // Both the upload's piece and the cancel that followed it reached the device.
  void CheckTheUploadCancelled() const {
    const auto pieces = devsim_->requestsTo("/UpgradeFW.cgi");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].param("Upgrade"), "Cancel");
  }

  // "Copy to CD" after the whole backup, its burn held by the test engine until it is asked to abort.
  ::testing::AssertionResult StartTheHeldBurn() {
    UseEngineHolding("NeroBurn");
    if (auto atLogin = StartToLogin(RecorderArgs("1060"), "Write CD Option=1\n"); !atLogin) return atLogin;
    if (auto loggedIn = LogIn(); !loggedIn) return loggedIn;
    if (auto opened = OpenSystemConfig(); !opened) return opened;
    if (auto selected = SelectNetworkBackup(); !selected) return selected;
    if (auto started = PressStart([&] { return FindWindow("^Write CD Setting$", 0).has_value(); }); !started)
      return started;
    const auto writeCd = FindWindow("^Write CD Setting$");
    if (!writeCd || !Focus(*writeCd)) return ::testing::AssertionFailure() << "no Write CD Setting to focus";
    // OK is the dialog's default button; the burn follows the whole download.
    if (!PressKeys({"Return"})) return ::testing::AssertionFailure() << "xdotool could not press OK";
    if (!LookUntil([&] { return engineHolds(); })) return ::testing::AssertionFailure() << "the burn did not start";
    // The simulator notes the download's end on the download's own connection after its last bytes,
    // which the burn may outrun: the note is waited for, so the end's count of what came before it
    // holds it.
    if (!RequestCame("backup:sent", 0)) return ::testing::AssertionFailure() << "the download's end was not noted";
    return ::testing::AssertionSuccess();
  }
  // How the held burn ended: "aborted" when the program asked the engine to abort it.
  std::string HowTheBurnEnded() const {
    std::string why;
    std::ifstream(engine() / "held") >> why;
    return why;
  }

  // The X server ends: the program's close comes before Qt's exit(), so the process ends with status
  // 1, the device sees only `cancels` after it, and nothing is left behind.
  void EndTheXServerAndCheck(const std::vector<std::string>& cancels) {
    const std::size_t requestsAtEnd = devsim_->requests().size();
    ASSERT_NO_FATAL_FAILURE(EndTheXServerAndCheckExit());
    const auto requests = devsim_->requests();
    std::vector<std::string> afterEnd;
    for (std::size_t i = std::min(requestsAtEnd, requests.size()); i < requests.size(); ++i)
      afterEnd.push_back(requests[i].path);
    EXPECT_EQ(afterEnd, cancels) << "requests after the X server's end";
    EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
  }
  // Only the close's save writes every key.
  bool SettingsSaved() const {
    std::ifstream settings(programs() / "Setting.ini");
    const std::string saved{std::istreambuf_iterator<char>(settings), std::istreambuf_iterator<char>()};
    return saved.find("Zoom Ratio=") != std::string::npos;
  }

  // The backup's file in the folder it goes to by default, the home folder.
  fs::path backup() const { return home() / "CH01_0001.dvr"; }
};

// The backup is held after its first bytes; the signal ends it as its Cancel does, with the device
// asked to stop it (firmware 1043 and later), and the file keeps only what arrived.
TEST_F(ProgramSignalDialogs, EndsWithinItsBoundInTheNetworkBackup) {
  ASSERT_TRUE(StartToLogin(RecorderArgs("1060")));
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(OpenSystemConfig());
  ASSERT_TRUE(SelectNetworkBackup());
  devsim_->setControl("backup data:" + std::to_string(kBackupBytesBeforeHold) + " hold");
  ASSERT_TRUE(PressStart([&] { return fs::file_size(backup()) == kBackupBytesBeforeHold; }));

  // The simulator notes the stream's end once the cancel has ended it.
  SignalAndCheckEnd({"/CancelNB.cgi", "backup:sent"});
  const auto sent = devsim_->requestsTo("backup:sent");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("End"), "cancel");
  EXPECT_EQ(fs::file_size(backup()), kBackupBytesBeforeHold);
}

// The server log's first request, held.
TEST_F(ProgramSignalDialogs, EndsWithinItsBoundInTheServerLogDownload) {
  ASSERT_TRUE(StartToLogin(RecorderArgs("1060")));
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(OpenSystemConfig());
  // General is the tree's last top-level page.
  ASSERT_TRUE(PressKeys({"Home", "End"}));
  devsim_->setControl("/Getlog.cgi=stall:1");
  const auto logAsked = [&] { return RequestCame("/Getlog.cgi", 0, 0); };
  ASSERT_TRUE(PressUntil({"shift+Tab", "space"}, logAsked, logAsked));

  SignalAndCheckEnd();
}

// The login window's firmware upgrade, held at its first piece: the signal ends it as its Cancel
// does, with the device told the upgrade is cancelled.
TEST_F(ProgramSignalDialogs, EndsWithinItsBoundInTheFirmwareUpload) {
  ASSERT_TRUE(StartTheHeldUpload());
  SignalAndCheckEnd({"/UpgradeFW.cgi"});
  CheckTheUploadCancelled();
}

// "Copy to CD": the engine's start (its drive scan) under way; it finishes, and nothing follows it.
TEST_F(ProgramSignalDialogs, EndsWithinItsBoundAtTheDiscEngineStart) {
  UseEngineHolding("NeroGetAvailableDrivesEx " + std::to_string(kEngineStartMs));
  ASSERT_TRUE(StartToLogin(RecorderArgs("1060"), "Write CD Option=1\n"));
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(OpenSystemConfig());
  ASSERT_TRUE(SelectNetworkBackup());
  ASSERT_TRUE(PressStart([&] { return engineHolds(); }));
  ASSERT_FALSE(fs::exists(engine() / "held")) << "the drive scan ended before the signal";

  SignalAndCheckEnd();
}

// A burn after the whole backup has arrived, held until the program asks the engine to abort.
TEST_F(ProgramSignalDialogs, EndsWithinItsBoundInABurn) {
  ASSERT_TRUE(StartTheHeldBurn());
  SignalAndCheckEnd();
  EXPECT_EQ(HowTheBurnEnded(), "aborted");
  for (const auto& entry : fs::directory_iterator(home()))
    EXPECT_EQ(entry.path().filename().string().rfind("NETWORKBK_", 0), std::string::npos) << entry.path();
}

class ProgramSignalDialogsUnderLoggingRules : public ProgramSignalDialogs,
                                              public ::testing::WithParamInterface<QtLoggingRules> {};

// The player follows the backup (its link's thread serving, its socket folder and lock file made)
// when the X server ends: the backup is cancelled at the device, the link ends with the close, and
// the settings are saved, whatever the user's logging rules silence.
TEST_P(ProgramSignalDialogsUnderLoggingRules, TheXServersEndInTheNetworkBackupWithThePlayerLinkedEndsInOrder) {
  loggingRules_ = GetParam();
  output_ = ProgramOutput::ToAFile;
  fs::create_directories(programs());
  fs::create_symlink(fs::path(TAVIX_BIN_DIR) / "fake_player", programs() / "VideoPlayer");
  // The program's environment, and so the player's, is taken as it starts.
  ::setenv("FAKE_PLAYER_LOG", (folder_ / "player.log").c_str(), 1);
  ::setenv("FAKE_PLAYER_SCRIPT", "ack=0", 1);
  const bool atLogin = StartToLogin(RecorderArgs("1060"), "Dynamic Download Option=1\n");
  ::unsetenv("FAKE_PLAYER_LOG");
  ::unsetenv("FAKE_PLAYER_SCRIPT");
  ASSERT_TRUE(atLogin);
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(OpenSystemConfig());
  ASSERT_TRUE(SelectNetworkBackup());
  devsim_->setControl("backup data:" + std::to_string(kBackupBytesBeforeHold) + " hold");
  const auto linked = [&] {
    for (const auto& entry : fs::directory_iterator(temporary()))
      if (entry.path().filename().string().rfind("tavix-player-", 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(PressStart([&] { return fs::file_size(backup()) == kBackupBytesBeforeHold && linked(); }));

  EndTheXServerAndCheck({"/CancelNB.cgi", "backup:sent"});
  EXPECT_TRUE(SettingsSaved());
}

INSTANTIATE_TEST_SUITE_P(LoggingRules, ProgramSignalDialogsUnderLoggingRules, ::testing::ValuesIn(kUsersLoggingRules),
                         [](const ::testing::TestParamInfo<QtLoggingRules>& info) { return info.param.name; });

// The login window's firmware upload under way: the device is told the upgrade is cancelled.
TEST_F(ProgramSignalDialogs, TheXServersEndInTheFirmwareUploadCancelsIt) {
  ASSERT_TRUE(StartTheHeldUpload());
  EndTheXServerAndCheck({"/UpgradeFW.cgi"});
  CheckTheUploadCancelled();
}

// A burn under way: the engine is asked to abort it.
TEST_F(ProgramSignalDialogs, TheXServersEndInABurnAbortsIt) {
  ASSERT_TRUE(StartTheHeldBurn());
  EndTheXServerAndCheck({});
  EXPECT_EQ(HowTheBurnEnded(), "aborted");
  EXPECT_TRUE(SettingsSaved());
}

}  // namespace
