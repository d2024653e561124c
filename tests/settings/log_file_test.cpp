#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "settings/debug_trace.h"
#include "settings/pseudo_terminal.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"

namespace {

// Started in a session of its own without a terminal (as start.sh starts it), the program does not
// make a terminal a log's link leads to its controlling terminal: closing that terminal would then
// end it. DebugTrace.log is opened for writing, trace.log for reading and writing.
TEST(LogFileDeathTest, ALinkToATerminalDoesNotBecomeTheControllingTerminal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* log;
    void (*open)(const std::string& folder);
  };
  const Case kCases[] = {
      {"DebugTrace.log",
       [](const std::string& folder) {
         CDebugTrace trace;
         trace.Open(folder);
       }},
      {"trace.log",
       [](const std::string& folder) {
         InitTraceLog(300, folder);
         WriteTraceLog("line");
         CloseTraceLog();
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.log);
    EXPECT_EXIT(
        {
          int code = 2;
          {
            tavix::test::PseudoTerminal pty;
            tavix::test::TempFolder dir;
            if (!pty.terminal().empty() && ::setsid() >= 0 &&
                ::symlink(pty.terminal().c_str(), (dir.path() / c.log).c_str()) == 0) {
              c.open(dir.folder());
              code = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) < 0 ? 0 : 1;
            }
          }
          std::_Exit(code);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace
