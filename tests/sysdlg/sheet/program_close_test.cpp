// The built program as a process of its own against the simulator, on a private X server the test
// starts: the main window's close while SYSTEM CONFIG's section fetch is held by the device, by the
// window system (WM_DELETE_WINDOW, as a window manager's close button sends it) or by a click on the
// window's own close key, ends the program as a signal does: status 0 long before the fetch's
// time-out, no window (no box) shown after the close, nothing sent to the device after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::ProgramProcess;

// The close key's middle, from the main window's right edge and top, in each layout.
constexpr int kCloseKeyFromRight = 18;
constexpr int kCloseKeyY = 14;

class ProgramCloseAtTheSectionFetch : public ProgramProcess {
 public:
  ::testing::AssertionResult ReachTheHeldFetch() {
    if (auto signedIn = SignInToMainWindow({"--model", "K41R", "--firmware", "1020", "--stall-ms", "60000"});
        !signedIn)
      return signedIn;
    devsim_->setControl("/GetSysCfg.cgi=stall:1");
    return ClickSystemConfig();
  }
};

TEST_F(ProgramCloseAtTheSectionFetch, TheWindowSystemsCloseEndsTheProgramAsASignalDoes) {
  ASSERT_TRUE(ReachTheHeldFetch());
  RequestCloseAndCheckEnd();
}

TEST_F(ProgramCloseAtTheSectionFetch, ItsCloseKeyEndsTheProgramAsASignalDoes) {
  ASSERT_TRUE(ReachTheHeldFetch());
  CheckEndAfter("close", [this] { return ClickMainFromRight(kCloseKeyFromRight, kCloseKeyY); }, {});
}

}  // namespace
