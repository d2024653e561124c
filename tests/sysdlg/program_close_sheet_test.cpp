// The built program as a process against the simulator, on a private X server the test starts: the
// window system's close of SYSTEM CONFIG's window while a page waits on a request the device holds
// ends the program as a signal does, as the close of any window during a wait on the device does.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::ProgramProcess;

class ProgramCloseAtTheSheet : public ProgramProcess {};

TEST_F(ProgramCloseAtTheSheet, TheSheetsCloseDuringAPagesHeldRequestEndsTheProgramAsASignalDoes) {
  ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1060", "--stall-ms", "60000"}));
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(OpenSystemConfig());
  const std::optional<std::string> sheet = FindWindow("^System setting$");
  ASSERT_TRUE(sheet);
  // The Network Backup page (Home, the DVR branch opened, its third page) asks for the disk list as
  // it opens; the device holds it.
  devsim_->setControl("/GetDvrHDD.cgi=stall:1");
  const std::size_t before = devsim_->requestsTo("/GetDvrHDD.cgi").size();
  ASSERT_TRUE(PressKeys({"Home", "Down", "Right", "Down", "Down", "Down"}));
  ASSERT_TRUE(RequestCame("/GetDvrHDD.cgi", before)) << "the page's disk list was not asked for";
  main_ = *sheet;
  RequestCloseAndCheckEnd();
}

}  // namespace
