// The built program as a process of its own against the simulator, on a private X server the test
// starts: a SIGTERM while a window waits on a request the simulator holds ends the process with
// status 0 long before that request's time-out, nothing reaches the simulator after the signal, and
// no player link folder or lock file is left.
#include <gtest/gtest.h>

#include <string>

#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::LookUntil;
using tavix::test::process::ProgramProcess;

// The SYSTEM CONFIG button's middle, from the main window's right edge and top, in each layout.
constexpr int kSystemConfigFromRight = 21;
constexpr int kSystemConfigY = 48;
constexpr int kClickEveryMs = 1000;

class ProgramSignal : public ProgramProcess {};

// SYSTEM CONFIG's section fetch, held by the simulator when the signal comes.
TEST_F(ProgramSignal, EndsWithinItsBoundAtTheSectionFetch) {
  ASSERT_TRUE(SignInToMainWindow({"--model", "K41R", "--firmware", "1020", "--stall-ms", "60000"}));

  devsim_->setControl("/GetSysCfg.cgi=stall:1");
  const std::size_t fetchesBefore = devsim_->requestsTo("/GetSysCfg.cgi").size();
  const auto fetchHeld = [&] { return devsim_->requestsTo("/GetSysCfg.cgi").size() > fetchesBefore; };
  // A click during the window's set-up is not taken: the button is clicked until the fetch comes.
  const bool held = LookUntil([&] {
    if (fetchHeld()) return true;
    ClickMainFromRight(kSystemConfigFromRight, kSystemConfigY);
    return LookUntil(fetchHeld, kClickEveryMs);
  });
  ASSERT_TRUE(held) << "the section fetch did not come";

  SignalAndCheckEnd();
}

}  // namespace
