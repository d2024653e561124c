// The built program as a process of its own against the simulator, on a private X server the test
// starts: the window system's close of the main window (WM_DELETE_WINDOW, as a window manager's close
// button sends it) while SYSTEM CONFIG's section fetch is held by the device ends the program as a
// signal does: status 0 long before the fetch's time-out, no window (no box) shown after the close,
// nothing sent to the device after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::ProgramProcess;

class ProgramCloseAtTheSectionFetch : public ProgramProcess {};

TEST_F(ProgramCloseAtTheSectionFetch, TheWindowSystemsCloseEndsTheProgramAsASignalDoes) {
  ASSERT_TRUE(SignInToMainWindow({"--model", "K41R", "--firmware", "1020", "--stall-ms", "60000"}));
  devsim_->setControl("/GetSysCfg.cgi=stall:1");
  ASSERT_TRUE(ClickSystemConfig());
  RequestCloseAndCheckEnd();
}

}  // namespace
