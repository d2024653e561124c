/*
 * Drives the disc-writing dialog and its set-up through scripted modal runs. The direct tests
 * cover how parameters split a backup path into name and folder, how the drive choice and typed
 * name become results, how every cancel route returns 2, and how hidden controls follow the media
 * type. The set-up tests load the fake engine library from an engine folder and record message
 * boxes instead of showing them. The last tests follow progress phases into requests and onto the
 * sheet's bar.
 */
#include "sysdlg/disc/write_cd_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

#include "burn/cd_writer_fixture.h"
#include "gui/gui_inbox.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "mainwnd/device_request_wait.h"
#include "net/cgi_query.h"
#include "settings/ini_settings.h"
#include "sysdlg/disc/write_cd_progress.h"
#include "sysdlg/sheet/progress_status.h"
#include "sysdlg/disc/write_cd_setup.h"

namespace tavix::sysdlg {
namespace {

using Dlg = CWriteCdDlg;

// Controls are found by an object name that is their numeric id as text.
template <typename Widget>
Widget* Find(QDialog& dialog, int id) {
  return dialog.findChild<Widget*>(QString::number(id));
}

// snprintf truncates a name longer than the fixed buffer and always ends it with a terminator.
std::vector<CCDWriter::DriveName> Drives(std::initializer_list<const char*> names) {
  std::vector<CCDWriter::DriveName> drives;
  for (const char* name : names) {
    CCDWriter::DriveName text{};
    std::snprintf(text.data(), text.size(), "%s", name);
    drives.push_back(text);
  }
  return drives;
}

// A scripted runner that works the dialog with `script` and returns the dialog's result.
class DialogScript {
 public:
  // Installing the scripted runner hands back the one before it, which the destructor puts back.
  // The object must outlive the DoModal call it scripts.
  explicit DialogScript(std::function<void(QDialog&)> script) {
    runner_ = std::make_shared<gui::ScriptedModalRunner>([script](QDialog& dialog) {
      script(dialog);
      return dialog.result();
    });
    previous_ = gui::setModalRunner(runner_);
  }
  ~DialogScript() { gui::setModalRunner(previous_); }
  std::vector<QString> dialogs() const { return runner_->dialogs(); }

 private:
  std::shared_ptr<gui::ScriptedModalRunner> runner_;
  std::shared_ptr<gui::ModalRunner> previous_;
};

void Click(QDialog& dialog, int id) { Find<QAbstractButton>(dialog, id)->click(); }

class WriteCdDlgTest : public ::testing::Test {
 protected:
  // The append-player flag is global, so it is cleared on both sides of each test to keep a ticked
  // box from leaking into the next one.
  void SetUp() override { f_WriteCdAppendPlayer = 0; }
  void TearDown() override { f_WriteCdAppendPlayer = 0; }

  CCDWriter writer_;
  CIniSettings settings_;
};

TEST_F(WriteCdDlgTest, SetParametersKeepsTheNameTheFolderAndTheNeededBytes) {
  Dlg dialog(writer_, settings_);
  const auto drives = Drives({"DRIVE"});
  // 5000 MiB needs more than 32 bits, so the stored size proves the count was not truncated. The
  // folder keeps its trailing slash, and zero drives makes SetParameters return 0.
  const std::uint64_t bytes = 5000ull * 1048576;  // beyond 32 bits
  EXPECT_EQ(dialog.SetParameters("/home/op/backups/cam1.dvr", drives.data(), 1, 1, bytes), 1);
  EXPECT_EQ(dialog.m_strFileName, "cam1.dvr");
  EXPECT_EQ(dialog.m_strTargetFolder, "/home/op/backups/");
  EXPECT_EQ(dialog.TargetName(), "/home/op/backups/cam1.dvr");
  EXPECT_EQ(writer_.m_dwBackupSize, bytes);
  Dlg none(writer_, settings_);
  EXPECT_EQ(none.SetParameters("/home/op/cam1.dvr", drives.data(), 0, 1, 1), 0);
}

TEST_F(WriteCdDlgTest, ADriveChoiceAndTheTypedNameAreTheResults) {
  struct Case {
    std::vector<CCDWriter::DriveName> drives;
    int choose;  // -1: leave the selection alone
    int want;
  };
  const Case cases[] = {{Drives({"ONLY DRIVE"}), -1, 0}, {Drives({"A", "B", "C"}), 2, 2}, {Drives({"A", "B"}), -1, 0}};
  for (const Case& c : cases) {
    Dlg dialog(writer_, settings_);
    dialog.SetParameters("/data/rec/cam1.dvr", c.drives.data(), static_cast<int>(c.drives.size()), 1, 1000);
    std::string typedFollows;
    DialogScript script([&](QDialog& d) {
      auto* combo = Find<QComboBox>(d, Dlg::IDC_DEVICE);
      EXPECT_EQ(combo->count(), static_cast<int>(c.drives.size()));
      EXPECT_EQ(combo->currentIndex(), 0);
      if (c.choose >= 0) combo->setCurrentIndex(c.choose);
      Find<QLineEdit>(d, Dlg::IDC_FILE_NAME)->setText("front door.dvr");
      // Read before OK, this shows that the file name follows the edit as it is typed, not only on
      // OK.
      typedFollows = dialog.m_strFileName;
      Click(d, Dlg::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(typedFollows, "front door.dvr");
    EXPECT_EQ(dialog.m_nSelectedDrive, c.want);
    EXPECT_EQ(dialog.TargetName(), "/data/rec/front door.dvr");
  }
}

TEST_F(WriteCdDlgTest, EveryWayToCancelGivesTwo) {
  const auto drives = Drives({"DRIVE"});
  const std::pair<const char*, std::function<void(QDialog&)>> ways[] = {
      {"cancel writing", [](QDialog& d) { Click(d, Dlg::IDC_CANCEL_WRITING); }},
      {"escape",
       [](QDialog& d) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&d, &escape);
       }},
      {"close box",
       [](QDialog& d) {
         // Close needs a shown dialog; on a hidden one there is no close box to act on.
         d.show();
         d.close();
       }},
  };
  for (const auto& [what, act] : ways) {
    Dlg dialog(writer_, settings_);
    dialog.SetParameters("/data/rec/cam1.dvr", drives.data(), 1, 1, 1000);
    DialogScript script(act);
    EXPECT_EQ(dialog.DoModal(), 2) << what;
  }
}

TEST_F(WriteCdDlgTest, HiddenControlsAreDisabledAndFollowTheMediaType) {
  const auto drives = Drives({"DRIVE"});
  // Media 1 checks the CD button and the other value checks DVD, even though both buttons stay
  // hidden and disabled.
  for (const auto& [media, cd] : {std::pair{1u, true}, std::pair{786460u, false}}) {
    Dlg dialog(writer_, settings_);
    dialog.SetParameters("/data/rec/cam1.dvr", drives.data(), 1, media, 1000);
    DialogScript script([&, cd = cd](QDialog& d) {
      for (int id : {Dlg::IDC_IMPORT_LAST_SESSION, Dlg::IDC_CD, Dlg::IDC_DVD}) {
        auto* control = Find<QAbstractButton>(d, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_FALSE(control->isEnabled()) << id;
        EXPECT_TRUE(control->isHidden()) << id;
      }
      EXPECT_EQ(Find<QRadioButton>(d, Dlg::IDC_CD)->isChecked(), cd);
      EXPECT_EQ(Find<QRadioButton>(d, Dlg::IDC_DVD)->isChecked(), !cd);
      EXPECT_TRUE(Find<QLineEdit>(d, Dlg::IDC_SOURCE_FILE)->isReadOnly());
      EXPECT_EQ(Find<QAbstractButton>(d, Dlg::IDC_APPEND_PLAYER)->text(), "Append Player ");
      Click(d, Dlg::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
  }
}

// The sheet's waits, boxes and nested dialogs as the set-up uses them: the windows' waiting runner,
// the installed message-box service and, for dialogs, the given runner.
class SheetServices : public SheetDevice, public SheetControl {
 public:
  // Without an argument, nested dialogs run through the ordinary gui::runModal. The stubs report
  // success for the sheet buttons and do nothing for sections, requests and channels.
  explicit SheetServices(std::function<int(QDialog&)> runModal = gui::runModal) : runModal_(std::move(runModal)) {}
  int SendSection(sections::SectionId) override { return 0; }
  int FetchSection(sections::SectionId) override { return 0; }
  int SendRequest(BYTE, const CCgiQuery&, std::string*, DWORD) override { return 0; }
  void ShowMessage(unsigned stringId) override { gui::showMessageBoxId(nullptr, stringId); }
  void ShowText(const QString& text) override { gui::showMessageBox(nullptr, text); }
  void Pause(std::uint32_t) override {}
  void ShowChannel(int) override {}
  void RunLocal(const std::function<void()>& work) override { mainwnd::RunLocalWork(work); }
  BOOL DisableSheetButtons() override { return 1; }
  BOOL EnableSheetButtons() override { return 1; }
  bool ShowPage(PageNumber) override { return false; }
  int RunModal(QDialog& dialog) override { return runModal_(dialog); }

 private:
  std::function<int(QDialog&)> runModal_;
};

// The page's set-up passes on the fake engine: one drive holding a blank CD.
class DiscWritingSetUp : public burn::test::CdWriterFixture {
 protected:
  void SetUp() override {
    CdWriterFixture::SetUp();
    InstallEngine(Fake("full"));
    // The writer loads this same file, so this handle reaches the fake state it uses. Drive count,
    // media and free space must be set before any set-up scans.
    own_ = dlopen((engineFolder_ / burn::kEngineLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(own_, nullptr);
    fake_ = reinterpret_cast<FakeStateFunction>(dlsym(own_, "FakeState"))();
    fake_->oldDriveCount = 1;
    fake_->discMask = burn::kMediaCd;
    fake_->freeBlocks = 100000;
    boxes_ = std::make_shared<gui::RecordingMessageBoxService>();
    previousBoxes_ = gui::setMessageBoxService(boxes_);
    gui::installRuntimeMessageBoxes();
  }
  void TearDown() override {
    // The box service is put back before the fixture tears down. The library handle is closed only
    // after that, once the writer that uses it is gone.
    gui::setMessageBoxService(previousBoxes_);
    CdWriterFixture::TearDown();
    if (own_ != nullptr) dlclose(own_);
  }
  bool SetUpOnce() {
    // Each call builds fresh services whose runner is the default one, so the installed
    // DialogScript decides the dialog's fate.
    SheetServices sheet;
    return SetUpDiscWriting(*writer_, settings_, backup_.string(), 1000, sheet, sheet);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const QString& text : boxes_->texts()) texts.push_back(text.toStdString());
    return texts;
  }

  CIniSettings settings_;
  void* own_ = nullptr;
  FakeEngineState* fake_ = nullptr;
  std::shared_ptr<gui::RecordingMessageBoxService> boxes_;
  std::shared_ptr<gui::MessageBoxService> previousBoxes_;
};

TEST_F(DiscWritingSetUp, TheDialogRunsThroughTheRunnerItIsGiven) {
  // The backup page gives the sheet's runner, so the dialog closes with the sheet.
  DialogScript installed([](QDialog&) { ADD_FAILURE() << "the installed runner ran the dialog"; });
  std::vector<QString> ran;
  SheetServices sheet([&ran](QDialog& dialog) {
    ran.push_back(dialog.objectName());
    return 0;
  });
  // The given runner returns 0, which counts as no OK, so the set-up fails. It must have run
  // exactly once while the installed runner never ran.
  EXPECT_FALSE(SetUpDiscWriting(*writer_, settings_, backup_.string(), 1000, sheet, sheet));
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(DiscWritingSetUp, CloseDiscChangedBeforeACancelStaysForTheNextBackup) {
  {
    DialogScript script([](QDialog& d) {
      EXPECT_FALSE(Find<QCheckBox>(d, Dlg::IDC_CLOSE_DISC)->isChecked());
      Click(d, Dlg::IDC_CLOSE_DISC);
      Click(d, Dlg::IDC_CANCEL_WRITING);
    });
    EXPECT_FALSE(SetUpOnce());
  }
  // The tick survived the cancel by being written to the settings at once. The second run reads it
  // back as checked and passes it to the writer.
  EXPECT_EQ(settings_.m_dwWriteCDCloseOption.load(), 1u);
  DialogScript script([](QDialog& d) {
    EXPECT_TRUE(Find<QCheckBox>(d, Dlg::IDC_CLOSE_DISC)->isChecked());
    Click(d, Dlg::IDOK);
  });
  EXPECT_TRUE(SetUpOnce());
  EXPECT_EQ(writer_->m_bCloseDisc, 1);
  EXPECT_EQ(writer_->m_strTargetPath, backup_.string());
}

TEST_F(DiscWritingSetUp, AFailedCheckBringsTheDialogBackWithAppendPlayerUnticked) {
  int pass = 0;
  DialogScript script([&](QDialog& d) {
    // Three passes are expected. The first ticks append player and fails on the missing installer.
    // The second sees the box unticked and the flag reset, then fails on the .avi ending. The
    // third cancels. The two messages must appear in that order.
    ++pass;
    if (pass == 1) {
      Click(d, Dlg::IDC_APPEND_PLAYER);
      EXPECT_EQ(f_WriteCdAppendPlayer.load(), 1);
      Click(d, Dlg::IDOK);  // no installer beside the program: the check fails
      return;
    }
    EXPECT_FALSE(Find<QCheckBox>(d, Dlg::IDC_APPEND_PLAYER)->isChecked());
    EXPECT_EQ(f_WriteCdAppendPlayer.load(), 0);
    Find<QLineEdit>(d, Dlg::IDC_FILE_NAME)->setText("renamed.avi");
    if (pass == 2) Click(d, Dlg::IDOK);  // a wrong ending: the check fails again
    else Click(d, Dlg::IDC_CANCEL_WRITING);
  });
  EXPECT_FALSE(SetUpOnce());
  EXPECT_EQ(pass, 3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Could not open file: " + Installer().string() + ".",
                                               "The extension of file name should be (dvr)"}));
}

TEST_F(DiscWritingSetUp, WithoutAnEngineTheBackupGoesOnWithoutADialog) {
  // The loaded engine stays loaded for this fixture, so the registry names another folder.
  std::filesystem::create_directories(root_ / "empty");
  SetRegistry(burn::kSharedKey, burn::kSharedValue, (root_ / "empty").string());
  DialogScript script([](QDialog&) { ADD_FAILURE() << "no dialog expected"; });
  EXPECT_FALSE(SetUpOnce());
  EXPECT_TRUE(script.dialogs().empty());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"No burning engine was found.", "Launch burning tool is failed"}));
}

// Stands in for a drive that takes its time: inside the drive scan and the disc's opening it waits
// until the GUI thread has run a queued call, which it can only while it turns its event loop.
struct SlowDrive {
  static inline std::atomic<int> onGuiThread{0};
  static inline std::atomic<int> answeredMeanwhile{0};

  static void Call(const char* call) {
    // Only the drive scan and the device opening are slowed; every other engine call passes
    // straight through.
    if (std::strcmp(call, "NeroGetAvailableDrivesEx") != 0 && std::strcmp(call, "NeroOpenDevice") != 0) return;
    if (gui::isGuiThread()) {
      // Reaching here would mean the engine call blocked the GUI thread, which the test expects
      // never to happen.
      ++onGuiThread;
      return;
    }
    auto turned = std::make_shared<std::atomic<bool>>(false);
    gui::postToGuiThread([turned] { *turned = true; });
    // The wait is 60000 steps of 1 ms, about a minute, ending as soon as the posted call runs on
    // the GUI thread.
    for (int i = 0; i < 60000 && !*turned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (*turned) ++answeredMeanwhile;
  }
};

TEST_F(DiscWritingSetUp, TheDriveScanAndTheCheckRunWhileTheWindowsKeepTurning) {
  SlowDrive::onGuiThread = 0;
  SlowDrive::answeredMeanwhile = 0;
  fake_->callHook = SlowDrive::Call;
  DialogScript script([](QDialog& d) { Click(d, Dlg::IDOK); });
  const bool passed = SetUpOnce();
  // The hook is removed before the checks so that no later engine call in the fixture is slowed.
  // Two answered waits means both the scan and the opening ran while the event loop turned.
  fake_->callHook = nullptr;
  EXPECT_TRUE(passed) << ::testing::PrintToString(Texts());
  EXPECT_EQ(SlowDrive::onGuiThread.load(), 0);
  EXPECT_EQ(SlowDrive::answeredMeanwhile.load(), 2);
}

TEST(WriteCdProgress, EachPhaseHandsOverItsRequests) {
  struct Case {
    int phase;
    int value;
    std::vector<std::pair<int, int>> want;
  };
  // Phase 0 both shows the bar and sets its range to 100. Phase 1 moves to the given value and
  // phase 2 hides. Phase 3 and a negative phase hand over nothing.
  const Case cases[] = {
      {0, 0, {{PROGRESS_SHOW, 0}, {PROGRESS_RANGE, 100}}},
      {1, 37, {{PROGRESS_POS, 37}}},
      {2, 0, {{PROGRESS_HIDE, 0}}},
      {3, 0, {}},
      {-1, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> written;
    HandOverCdProgress(c.phase, c.value, [&](int code, int value) { written.emplace_back(code, value); });
    EXPECT_EQ(written, c.want) << "phase " << c.phase;
  }
}

}  // namespace
}  // namespace tavix::sysdlg

namespace tavix::sysdlg {
namespace {

// What the sheet's bar looked like at each repaint its progress thread asked for.
struct BarPictures {
  // The repaint callback runs on the status's progress thread, so the pictures it records are
  // guarded and announced through the condition variable.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::tuple<bool, int, int>> seen;  // shown, range, position
};

TEST(WriteCdProgress, TheSheetsBarShowsMovesAndHides) {
  BarPictures pictures;
  ProgressStatus* bar = nullptr;
  // The callback reads the bar through a pointer set only after construction, so it must not fire
  // before Start.
  auto status = std::make_shared<ProgressStatus>([&](bool) {
    std::lock_guard guard(pictures.lock);
    pictures.seen.emplace_back(bar->shown(), bar->range(), bar->position());
    pictures.changed.notify_all();
  });
  bar = status.get();
  ASSERT_TRUE(status->Start());
  // Making this status current is what lets the global callback reach it. It is cleared at the end
  // with the same pointer.
  SetCurrentProgressStatus(status);
  WriteCdProgressCallback(0, 0);
  WriteCdProgressCallback(1, 40);
  WriteCdProgressCallback(3, 77);
  WriteCdProgressCallback(2, 0);
  {
    std::unique_lock guard(pictures.lock);
    // Phase 3 adds no repaint, so three pictures are awaited: shown with range 0, then range 100
    // at position 40, then hidden. The wait is capped at 60 seconds.
    pictures.changed.wait_for(guard, std::chrono::seconds(60), [&] { return pictures.seen.size() >= 3; });
    EXPECT_EQ(pictures.seen, (std::vector<std::tuple<bool, int, int>>{{true, 0, 0}, {true, 100, 40}, {false, 100, 0}}));
  }
  ClearCurrentProgressStatus(status.get());
}

}  // namespace
}  // namespace tavix::sysdlg
