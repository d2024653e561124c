#include "login/upgrade_dialog.h"

#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "gui/program_close.h"
#include "gui/dlg_get_path.h"
#include "login/connect_progress_dialog.h"
#include "login/dialog_services_fixture.h"
#include "login/program_close_probe.h"
#include "net/scoped_kernel_object.h"
#include "platform/clock.h"
#include "platform/local_address.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"
#include "support/changed_while_read.h"
#include "support/compressed_time.h"
#include "support/devsim_fixture.h"

namespace fs = std::filesystem;
using tavix::testsupport::Devsim;

namespace {

std::string patterned(std::size_t size, int seed) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 7 + seed));
  return bytes;
}

// An image file of typed records.
std::string imageFile(const std::vector<std::pair<int, std::string>>& records) {
  std::string file;
  for (const auto& [type, payload] : records) {
    const std::uint32_t header = static_cast<std::uint32_t>(payload.size()) << 4 | static_cast<std::uint32_t>(type);
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(header >> (8 * i)));
    file += payload;
  }
  return file;
}

class UpgradeDialog : public tavix::test::DialogServices {
 protected:
  void SetUp() override {
    DialogServices::SetUp();
    tavix::platform::setLocalIpv4("127.0.0.1");
    LocalIpAddress.set("127.0.0.1");
    app.settings().m_strProgramPath = temp.folder();
  }
  void TearDown() override {
    tavix::platform::setTimeScale(1.0);
    DialogServices::TearDown();
  }

  // Starts the simulator and logs in through the connect-progress box.
  std::unique_ptr<Devsim> loggedIn(const std::string& model, const std::string& firmware,
                                   std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--model", model, "--firmware", firmware};
    args.insert(args.end(), more.begin(), more.end());
    auto sim = std::make_unique<Devsim>(args);
    EXPECT_TRUE(sim->started());
    CConnectProgressDialog progress(nullptr, {"127.0.0.1", "admin", "admin", std::to_string(sim->port())});
    progress.show();
    EXPECT_TRUE(processUntil([&] { return !progress.isVisible(); }));
    EXPECT_EQ(progress.result(), 1);
    return sim;
  }

  bool closed(CUpgradeFWDlg& dialog) {
    return processUntil([&] { return !dialog.isVisible() && !dialog.uploading(); });
  }
  static void click(CUpgradeFWDlg& d, int id) { control<QPushButton>(d, id)->click(); }

  // An upload of two requests stopped by the dialog's Cancel: the window has gone quietly and the
  // third request is the upgrade's cancel.
  void expectEndedByItsCancel(const CUpgradeFWDlg& dialog, const Devsim& sim) {
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.uploading());
    EXPECT_TRUE(boxTexts().empty());
    const auto sent = sim.requestsTo("/UpgradeFW.cgi");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].param("Upgrade"), "Cancel");
  }

  // A component folder holding only a K41R kernel of 5000 bytes.
  fs::path kernelFolder() const {
    const fs::path folder = temp.path() / "dvr";
    fs::create_directories(folder);
    tavix::test::writeFile(folder / "KERNEL16.BIN", patterned(5000, 1));
    return folder;
  }

  // A K41R upgrade of a kernel under way in a shown window, its second piece held by the device.
  struct HeldUpload {
    std::unique_ptr<Devsim> sim;
    std::unique_ptr<CUpgradeFWDlg> dialog;
  };
  HeldUpload uploadHeldAtItsSecondPiece() {
    HeldUpload held;
    held.sim = loggedIn("K41R", "1069", {"--upgrade-fault", "1=stall", "--stall-ms", "120000"});
    app.settings().m_strUpgradeDvrFWPath.set(kernelFolder().string());
    held.dialog = std::make_unique<CUpgradeFWDlg>();
    held.dialog->show();
    click(*held.dialog, CUpgradeFWDlg::IDC_UPGRADE);
    EXPECT_TRUE(processUntil([&] { return held.sim->requestsTo("/UpgradeFW.cgi").size() == 2; }));
    return held;
  }

  std::vector<tavix::testsupport::DevsimRequest> items(const Devsim& sim) { return sim.requestsTo("upgrade:item"); }

  // Presses Upgrade in a new window and waits until it has closed after the upload;
  // the items the simulator put together.
  std::vector<tavix::testsupport::DevsimRequest> upgradeUntilClosed(const Devsim& sim) {
    boxes->clear();
    CUpgradeFWDlg dialog;
    dialog.show();
    click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
    EXPECT_TRUE(control<QProgressBar>(dialog, CUpgradeFWDlg::IDC_PROGRESS)->isVisible());
    savePicture(dialog, "upgrade_dialog_uploading.png");
    EXPECT_TRUE(closed(dialog));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4048)});
    return items(sim);
  }

  tavix::test::TempFolder temp;
  tavix::test::ScopedKernelObject app;
};

}  // namespace

TEST_F(UpgradeDialog, CancelSendsTheCancelOfTheDeviceEvenWhenIdle) {
  struct Case {
    const char* model;
    const char* firmware;
    const char* path;
    bool upgradeCancel;
  };
  // Only a K47R from "1013" on streams an image, so only it is cancelled by its own request.
  constexpr Case kCases[] = {{"K47R", "1013", "/CancelUPFW.cgi", false}, {"K47R", "1012", "/UpgradeFW.cgi", true},
                             {"H61N", "1013", "/UpgradeFW.cgi", true},   {"H61N", "1012", "/UpgradeFW.cgi", true},
                             {"P20T", "1013", "/UpgradeFW.cgi", true},   {"P20T", "1012", "/UpgradeFW.cgi", true},
                             {"K41R", "1070", "/CancelUPFW.cgi", false}, {"K41R", "1069", "/UpgradeFW.cgi", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.firmware);
    auto sim = loggedIn(c.model, c.firmware);
    CUpgradeFWDlg dialog;
    dialog.show();
    click(dialog, CUpgradeFWDlg::IDC_CANCEL);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    const auto sent = sim->requestsTo(c.path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("Upgrade").has_value(), c.upgradeCancel);
    EXPECT_EQ(sent[0].param("Cookie"), g_szSessionID.get());
  }
}

TEST_F(UpgradeDialog, ShowsTheVersionOfEachFamily) {
  {
    auto sim = loggedIn("K47R", "1013");
    app.settings().m_strUpgradeFWPath.set("/fw/");
    CUpgradeFWDlg dialog;
    EXPECT_EQ(control<QLabel>(dialog, CUpgradeFWDlg::IDC_VERSION)->text(), "1.0.1.3");
    EXPECT_EQ(control<QLineEdit>(dialog, CUpgradeFWDlg::IDC_PATH)->text(), "/fw/KERNEL.BIN");
    EXPECT_TRUE(sim->requestsTo("/GetVersion.cgi").empty());
  }
  auto sim = loggedIn("K41R", "1070", {"--upgrade-version", "K41R-1070 <build 7>"});
  app.settings().m_strUpgradeDvrFWPath.set("/fw/dvr");
  CUpgradeFWDlg dialog;
  dialog.show();
  savePicture(dialog, "upgrade_dialog.png");
  // The device's text as it stands, "<build 7>" included.
  EXPECT_EQ(control<QLabel>(dialog, CUpgradeFWDlg::IDC_VERSION)->text(), "K41R-1070 <build 7>");
  EXPECT_EQ(control<QLabel>(dialog, CUpgradeFWDlg::IDC_VERSION)->textFormat(), Qt::PlainText);
  EXPECT_EQ(control<QLineEdit>(dialog, CUpgradeFWDlg::IDC_PATH)->text(), "/fw/dvr");
  EXPECT_FALSE(control<QProgressBar>(dialog, CUpgradeFWDlg::IDC_PROGRESS)->isVisible());
}

TEST_F(UpgradeDialog, UploadsAnImageAndClosesWhenTheDeviceHasIt) {
  const std::string kernel = patterned(3000, 1);
  const std::string html = patterned(200, 2);
  tavix::test::writeFile(temp.path() / "KERNEL.BIN", imageFile({{1, kernel}, {4, html}}));
  struct Case {
    const char* model;
    const char* firmware;
    const char* via;
  };
  // Only a K47R from "1013" on takes the streaming upload.
  constexpr Case kCases[] = {{"K47R", "1013", "stream"},  {"K47R", "1012", "chunked"}, {"H61N", "1013", "chunked"},
                             {"H61N", "1012", "chunked"}, {"P20T", "1013", "chunked"}, {"P20T", "1012", "chunked"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.firmware);
    auto sim = loggedIn(c.model, c.firmware);
    app.settings().m_strUpgradeFWPath.set(temp.folder());
    const auto got = upgradeUntilClosed(*sim);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].param("via"), c.via);
    EXPECT_TRUE(got[0].body == kernel);
    EXPECT_TRUE(got[1].body == html);
    // The folder of the image is kept in Setting.ini.
    EXPECT_NE(tavix::test::readFile(temp.path() / "Setting.ini").find("Upgrade FW Path=" + temp.folder()),
              std::string::npos);
  }
}

TEST_F(UpgradeDialog, UploadsTheComponentsTheFolderHolds) {
  const fs::path folder = temp.path() / "dvr";
  fs::create_directories(folder);
  tavix::test::writeFile(folder / "KERNEL16.BIN", patterned(2500, 1));
  tavix::test::writeFile(folder / "LANGU2.GZ", patterned(700, 2));
  for (const char* firmware : {"1070", "1069"}) {
    SCOPED_TRACE(firmware);
    auto sim = loggedIn("K41R", firmware);
    app.settings().m_strUpgradeDvrFWPath.set(folder.string());
    const auto got = upgradeUntilClosed(*sim);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].param("Type"), "0");
    EXPECT_EQ(got[1].param("Type"), "7");
    EXPECT_TRUE(got[1].body == patterned(700, 2));
  }
}

// A component that is there but cannot be read whole refuses the upgrade before anything is sent,
// with a box naming it and a trace.log line with its path and the reason; without it the folder's
// other components go. A kernel cut while it is read (as a copy tool rewriting it does) is one.
TEST_F(UpgradeDialog, AComponentThatCannotBeReadRefusesTheUpgrade) {
  InitTraceLog(300, temp.folder());
  const fs::path folder = temp.path() / "dvr";
  fs::create_directories(folder);
  tavix::test::writeFile(folder / "BOOT.BIN", patterned(700, 1));
  tavix::test::writeFile(folder / "HTML.BIN", patterned(300, 2));
  const fs::path kernel = folder / "KERNEL16.BIN";
  enum class Thing { kFolder, kPipe, kCutWhileRead };
  struct Case {
    Thing thing;
    const char* name;
    const char* reason;
  };
  const Case kCases[] = {
      {Thing::kFolder, "a folder", "not a regular file"},
      {Thing::kPipe, "a named pipe", "not a regular file"},
      {Thing::kCutWhileRead, "a kernel cut while it is read", "Changed while it was read"},
  };
  for (const Case& c : kCases) {
    for (const char* firmware : {"1070", "1069"}) {
      SCOPED_TRACE(std::string(c.name) + " " + firmware);
      fs::remove(kernel);
      fs::remove(temp.path() / "trace.log");
      std::optional<tavix::test::ChangedWhileRead> cut;
      switch (c.thing) {
        case Thing::kFolder: fs::create_directory(kernel); break;
        case Thing::kPipe: ASSERT_EQ(::mkfifo(kernel.c_str(), 0600), 0); break;
        case Thing::kCutWhileRead:
          tavix::test::writeFile(kernel, patterned(200000, 3));
          cut.emplace(kernel, 65536, 100000);
          break;
      }
      auto sim = loggedIn("K41R", firmware);
      app.settings().m_strUpgradeDvrFWPath.set(folder.string());
      boxes->clear();
      CUpgradeFWDlg dialog;
      dialog.show();
      click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
      if (cut) {
        EXPECT_TRUE(cut->changed());
      }
      EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4047) + "\nKERNEL16.BIN"});
      EXPECT_FALSE(dialog.uploading());
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_FALSE(control<QProgressBar>(dialog, CUpgradeFWDlg::IDC_PROGRESS)->isVisible());
      EXPECT_TRUE(sim->requestsTo("/UpgradeFW.cgi").empty());
      EXPECT_TRUE(sim->requestsTo("/UpgradeFW2.cgi").empty());
      EXPECT_TRUE(items(*sim).empty());
      EXPECT_EQ(tavix::test::readFile(temp.path() / "trace.log"),
                text(4047) + ": " + kernel.string() + ": " + c.reason + "\r\n");
    }
  }
  CloseTraceLog();
  // The same folder without the kernel: the components it holds go, the last one asking for the reboot.
  fs::remove(kernel);
  auto sim = loggedIn("K41R", "1070");
  app.settings().m_strUpgradeDvrFWPath.set(folder.string());
  const auto got = upgradeUntilClosed(*sim);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].param("Type"), "1");
  EXPECT_EQ(got[1].param("Type"), "5");
  EXPECT_EQ(got[1].param("Reboot"), "1");
  EXPECT_TRUE(got[0].body == patterned(700, 1));
  EXPECT_TRUE(got[1].body == patterned(300, 2));
}

// The box of an image that cannot be loaded is the upgrade's own; trace.log adds the path and why.
TEST_F(UpgradeDialog, AnImageThatCannotBeLoadedIsNotedInTraceLog) {
  InitTraceLog(300, temp.folder());
  auto sim = loggedIn("K47R", "1013");
  const fs::path images = temp.path() / "images";
  fs::create_directories(images / "KERNEL.BIN");
  struct Case {
    fs::path folder;
    unsigned message;
    const char* reason;
  };
  const Case kCases[] = {{temp.path() / "none", 4047, "No such file or directory"},
                         {images, 4057, "not a regular file"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder.string());
    fs::remove(temp.path() / "trace.log");
    app.settings().m_strUpgradeFWPath.set(c.folder.string() + "/");
    boxes->clear();
    CUpgradeFWDlg dialog;
    click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(c.message)});
    EXPECT_FALSE(dialog.uploading());
    EXPECT_EQ(tavix::test::readFile(temp.path() / "trace.log"),
              text(c.message) + ": " + (c.folder / "KERNEL.BIN").string() + ": " + c.reason + "\r\n");
  }
  CloseTraceLog();
  EXPECT_TRUE(items(*sim).empty());
}

// The settings the upgrade saves as it starts: a save that fails is noted in trace.log with the
// file and the reason, and the upgrade goes on.
TEST_F(UpgradeDialog, ASettingsSaveThatFailsIsNotedInTraceLog) {
  InitTraceLog(300, temp.folder());
  fs::create_directory(temp.path() / "Setting.ini");
  auto sim = loggedIn("K41R", "1070");
  app.settings().m_strUpgradeDvrFWPath.set(kernelFolder().string());
  EXPECT_EQ(upgradeUntilClosed(*sim).size(), 1u);
  CloseTraceLog();
  EXPECT_EQ(tavix::test::readFile(temp.path() / "trace.log"),
            "WriteSetting failed: " + (temp.path() / "Setting.ini").string() + ": Is a directory\r\n");
}

TEST_F(UpgradeDialog, AFolderWithoutComponentsStartsNothing) {
  auto sim = loggedIn("K41R", "1070");
  app.settings().m_strUpgradeDvrFWPath.set(temp.path().string());
  CUpgradeFWDlg dialog;
  click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4111)});
  EXPECT_FALSE(dialog.uploading());
}

TEST_F(UpgradeDialog, FindTakesTheFolderFromThePicker) {
  auto sim = loggedIn("K41R", "1070");
  fs::create_directories(temp.path() / "Firmware");
  CUpgradeFWDlg dialog;
  // The picker answers as if the user had chosen the folder (its tree is tested alone).
  runner->setHandler([&](QDialog& picker) {
    static_cast<CDlgGetPath&>(picker).SetPath(QString::fromStdString((temp.path() / "Firmware/").string()));
    return static_cast<int>(QDialog::Accepted);
  });
  click(dialog, CUpgradeFWDlg::IDC_FIND);
  EXPECT_EQ(control<QLineEdit>(dialog, CUpgradeFWDlg::IDC_PATH)->text().toStdString(),
            (temp.path() / "Firmware").string());
  EXPECT_EQ(app.settings().m_strUpgradeDvrFWPath.get(), (temp.path() / "Firmware").string());
}

TEST_F(UpgradeDialog, UpgradeTwiceStopsTheFirstUpload) {
  const fs::path folder = kernelFolder();
  auto sim = loggedIn("K41R", "1069");
  app.settings().m_strUpgradeDvrFWPath.set(folder.string());
  CUpgradeFWDlg dialog;
  dialog.show();
  // Both presses land before the first upload has disabled the button.
  click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  ASSERT_TRUE(closed(dialog));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4048)});
  const auto got = items(*sim);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].body == patterned(5000, 1));
}

TEST_F(UpgradeDialog, CancelDuringAnUploadStopsItQuietly) {
  const fs::path folder = kernelFolder();
  auto sim = loggedIn("K41R", "1069", {"--upgrade-fault", "1=stall"});
  app.settings().m_strUpgradeDvrFWPath.set(folder.string());
  CUpgradeFWDlg dialog;
  dialog.show();
  click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  // The upload's request to disable the button is posted before its first chunk, but a
  // slow machine may see the chunks before the dialog's thread has handled it.
  const QPushButton* upgrade = control<QPushButton>(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  ASSERT_TRUE(processUntil([&] { return sim->requestsTo("/UpgradeFW.cgi").size() == 2 && !upgrade->isEnabled(); }));
  click(dialog, CUpgradeFWDlg::IDC_CANCEL);
  expectEndedByItsCancel(dialog, *sim);
}

TEST_F(UpgradeDialog, AFailedChunkShowsTheErrorAndCloses) {
  const fs::path folder = kernelFolder();
  auto sim = loggedIn("K41R", "1069", {"--upgrade-fault", "2=busy"});
  app.settings().m_strUpgradeDvrFWPath.set(folder.string());
  CUpgradeFWDlg dialog;
  dialog.show();
  click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  ASSERT_TRUE(closed(dialog));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4077)});
  EXPECT_TRUE(items(*sim).empty());
}

TEST_F(UpgradeDialog, FindTakesTheImageFileAndKeepsItsFolder) {
  auto sim = loggedIn("K47R", "1013");
  app.settings().m_strUpgradeFWPath.set("/old/");
  CUpgradeFWDlg dialog;
  // Cancelled: nothing changes.
  runner->setHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  click(dialog, CUpgradeFWDlg::IDC_FIND);
  EXPECT_EQ(control<QLineEdit>(dialog, CUpgradeFWDlg::IDC_PATH)->text(), "/old/KERNEL.BIN");
  EXPECT_EQ(app.settings().m_strUpgradeFWPath.get(), "/old/");

  const fs::path file = temp.path() / "NEW.BIN";
  tavix::test::writeFile(file, "x");
  runner->setHandler([&](QDialog& chooser) {
    static_cast<QFileDialog&>(chooser).selectFile(QString::fromStdString(file.string()));
    return static_cast<int>(QDialog::Accepted);
  });
  click(dialog, CUpgradeFWDlg::IDC_FIND);
  EXPECT_EQ(control<QLineEdit>(dialog, CUpgradeFWDlg::IDC_PATH)->text().toStdString(), file.string());
  EXPECT_EQ(app.settings().m_strUpgradeFWPath.get(), temp.folder());
}

TEST_F(UpgradeDialog, TheSimulatorsSampleFirmwareGoesThroughWhole) {
  const fs::path sample = temp.path() / "sample";
  auto sim = loggedIn("K43R", "1070", {"--firmware-sample", sample.string()});
  app.settings().m_strUpgradeDvrFWPath.set(sample.string());
  const auto got = upgradeUntilClosed(*sim);
  ASSERT_EQ(got.size(), 3u);
  const char* kFiles[] = {"KERNEL8.BIN", "BOOT.BIN", "HTML.BIN"};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(got[i].body == tavix::test::readFile(sample / kFiles[i])) << kFiles[i];
  }
  EXPECT_EQ(got[2].param("Reboot"), "1");
}

TEST_F(UpgradeDialog, EnterStopsTheUploadBeforeClosing) {
  auto sim = loggedIn("K41R", "1069", {"--upgrade-fault", "1=stall"});
  app.settings().m_strUpgradeDvrFWPath.set(kernelFolder().string());
  CUpgradeFWDlg dialog;
  dialog.show();
  click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  ASSERT_TRUE(processUntil([&] { return sim->requestsTo("/UpgradeFW.cgi").size() == 2; }));
  control<QLineEdit>(dialog, CUpgradeFWDlg::IDC_PATH)->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(control<QLineEdit>(dialog, CUpgradeFWDlg::IDC_PATH), &enter);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.uploading());
  EXPECT_TRUE(boxTexts().empty());
}

// The path box is read-only and only shows the folder found: the dialog's OK keeps that folder
// whatever the box shows, and an Upgrade in the same window afterwards sends what the folder holds.
TEST_F(UpgradeDialog, OkKeepsTheFolderItFoundWhateverThePathBoxShows) {
  auto sim = loggedIn("K41R", "1069");
  app.settings().m_strUpgradeDvrFWPath.set(kernelFolder().string());
  CUpgradeFWDlg dialog;
  dialog.show();
  auto* path = control<QLineEdit>(dialog, CUpgradeFWDlg::IDC_PATH);
  path->setText(QString::fromStdString((temp.path() / "elsewhere").string()));
  path->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(path, &enter);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  dialog.show();
  click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  // A folder that could not be loaded says so at once.
  ASSERT_EQ(boxTexts(), std::vector<std::string>{});
  ASSERT_TRUE(closed(dialog));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4048)});
  const auto got = items(*sim);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].body == patterned(5000, 1));
}

TEST_F(UpgradeDialog, WithoutAVersionTheModelStillPicksTheComponents) {
  auto sim = loggedIn("K41R", "1070", {"--fault", "/GetVersion.cgi=busy"});
  app.settings().m_strUpgradeDvrFWPath.set(kernelFolder().string());
  CUpgradeFWDlg dialog;
  EXPECT_EQ(control<QLabel>(dialog, CUpgradeFWDlg::IDC_VERSION)->text(), "");
  EXPECT_EQ(control<QLineEdit>(dialog, CUpgradeFWDlg::IDC_PATH)->text(), "");
  // No folder yet: nothing is loaded.
  click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4111)});
  runner->setHandler([&](QDialog& picker) {
    static_cast<CDlgGetPath&>(picker).SetPath(QString::fromStdString((temp.path() / "dvr/").string()));
    return static_cast<int>(QDialog::Accepted);
  });
  click(dialog, CUpgradeFWDlg::IDC_FIND);
  dialog.show();
  click(dialog, CUpgradeFWDlg::IDC_UPGRADE);
  ASSERT_TRUE(closed(dialog));
  EXPECT_EQ(boxTexts().back(), text(4048));
  ASSERT_EQ(items(*sim).size(), 1u);
}

// The close on a signal ends the dialog as its Cancel does: the upload stops and the device still
// gets the upgrade's cancel; one the device holds is cut once the close's time for cancels is up,
// long before its own time-out.
TEST_F(UpgradeDialog, TheProgramsCloseStillSendsTheUpgradesCancelWithinItsTime) {
  // Far beyond the close's ceiling here: a cancel that ran to its own time-out would show.
  constexpr double kUncutTimeOuts = 4.0;
  constexpr qint64 kCloseBoundMs = 20000;
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "the device holds the cancel" : "the device answers the cancel");
    const HeldUpload upload = uploadHeldAtItsSecondPiece();
    const std::unique_ptr<Devsim>& sim = upload.sim;
    CUpgradeFWDlg& dialog = *upload.dialog;
    if (held) sim->setControl("/UpgradeFW.cgi=stall:1");
    const tavix::testsupport::CompressedTime stretched(kUncutTimeOuts);
    tavix::gui::BeginProgramClose();
    QElapsedTimer closing;
    closing.start();
    dialog.reject();
    const qint64 tookMs = closing.elapsed();
    tavix::gui::EndProgramClose();
    EXPECT_LT(tookMs, kCloseBoundMs);
    expectEndedByItsCancel(dialog, *sim);
  }
}

// The window system's close while the device holds the upgrade's cancel ends the program as a signal
// does: the cancel has gone to the device, its wait is cut once the close's time for cancels is up,
// long before its own time-out, and no box shows.
TEST_F(UpgradeDialog, TheWindowSystemsCloseDuringTheHeldCancelEndsTheProgram) {
  // Far beyond the close's ceiling here: a cancel that ran to its own time-out would show.
  constexpr double kUncutTimeOuts = 4.0;
  constexpr qint64 kCloseBoundMs = 20000;
  const HeldUpload upload = uploadHeldAtItsSecondPiece();
  const std::unique_ptr<Devsim>& sim = upload.sim;
  CUpgradeFWDlg& dialog = *upload.dialog;
  sim->setControl("/UpgradeFW.cgi=stall:1");
  const tavix::test::CountedProgramClose programClose;
  const tavix::test::CloseOnceReady closer([&] { return sim->requestsTo("/UpgradeFW.cgi").size() >= 3; },
                                           [&] { tavix::test::PostWindowSystemClose(dialog); });
  const tavix::testsupport::CompressedTime stretched(kUncutTimeOuts);
  QElapsedTimer closing;
  closing.start();
  click(dialog, CUpgradeFWDlg::IDC_CANCEL);
  const qint64 tookMs = closing.elapsed();
  QCoreApplication::processEvents();
  ASSERT_TRUE(closer.closed()) << "the cancel was not sent";
  EXPECT_EQ(programClose.count(), 1);
  EXPECT_LT(tookMs, kCloseBoundMs);
  expectEndedByItsCancel(dialog, *sim);
}
