// The built program as a process of its own against the simulator, on a private X server the test
// starts: a SIGTERM while SYSTEM CONFIG waits (on a request the simulator holds, on a box, in APPLY's
// pause) ends the process with status 0 long before that request's time-out, no window appears after
// the signal, nothing reaches the simulator after it, and no player link folder or lock file is left.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::LookUntil;
using tavix::test::process::ProgramProcess;

// APPLY's pause follows the answer to its last section: the signal comes once no further section
// has come for this long.
constexpr int kQuietAfterApplyMs = 300;

std::vector<std::string> Recorder(const char* firmware) {
  return {"--model", "K41R", "--firmware", firmware, "--stall-ms", "60000"};
}

class ProgramSignal : public ProgramProcess {
 public:
  ::testing::AssertionResult Press(const std::vector<std::string>& keys) const {
    if (!PressKeys(keys)) return ::testing::AssertionFailure() << "xdotool could not press the keys";
    return ::testing::AssertionSuccess();
  }

  // Changes the Network page's Web Port in the open sheet, so that APPLY sends the network section,
  // and presses APPLY. With `ftpToo` the FTP page's Port changes too: its section comes first in
  // APPLY's walk, so another one follows it. From the page tree, EXIT and APPLY come first in the
  // tab order, then the page shown: on Network its twelve address boxes, then its Web Port; on FTP
  // UserName, Password, Port.
  ::testing::AssertionResult ChangeAndApply(bool ftpToo) const {
    std::vector<std::string> keys(15, "Tab");
    keys.push_back("ctrl+a");
    if (!PressKeys(keys) || !TypeText("8080")) return ::testing::AssertionFailure() << "the Web Port took no keys";
    std::vector<std::string> toApply(13, "shift+Tab");
    if (ftpToo) {
      keys.assign(15, "shift+Tab");
      keys.insert(keys.end(), {"Right", "f", "Tab", "Tab", "Tab", "Tab", "Tab", "ctrl+a"});
      if (!PressKeys(keys) || !TypeText("2121")) return ::testing::AssertionFailure() << "the FTP Port took no keys";
      toApply.assign(3, "shift+Tab");
    }
    toApply.push_back("space");
    if (!PressKeys(toApply)) return ::testing::AssertionFailure() << "APPLY took no key";
    return ::testing::AssertionSuccess();
  }

  // The section under way is FTP's, so the network's would still follow it.
  ::testing::AssertionResult LastSectionSentIsFtp() const {
    const auto sent = devsim_->requestsTo("/SetSysCfg.cgi");
    if (sent.empty() || sent.back().param("Option") != "FTP")
      return ::testing::AssertionFailure() << "the section under way is not FTP's";
    return ::testing::AssertionSuccess();
  }
};

// SYSTEM CONFIG's section fetch, held by the simulator when the signal comes.
TEST_F(ProgramSignal, EndsWithinItsBoundAtTheSectionFetch) {
  ASSERT_TRUE(SignInToMainWindow(Recorder("1020")));
  devsim_->setControl("/GetSysCfg.cgi=stall:1");
  ASSERT_TRUE(ClickSystemConfig());
  SignalAndCheckEnd();
}

struct SheetWait {
  const char* name;
  // Brings the open sheet to the wait, ready for the signal.
  std::function<::testing::AssertionResult(const ProgramSignal&)> reach;
};

void PrintTo(const SheetWait& wait, std::ostream* out) { *out << wait.name; }

// Keys in the page tree: from Network, Down reaches DVR and Right opens it; its pages then show below
// it, in the order Device, Detection, Network Backup, Search List, Timer Record, Date, Record
// Setting. A letter then selects the next item that starts with it (the type-ahead runs on from
// there, or starts anew after a pause, and either way goes on to the next one).
std::vector<std::string> InDvr(std::vector<std::string> keys) {
  keys.insert(keys.begin(), {"Down", "Right"});
  return keys;
}

// The first request a page makes when it is first shown, held by the simulator.
SheetWait FirstRequest(const char* name, const char* path, std::vector<std::string> keys) {
  return {name, [path, keys = InDvr(std::move(keys))](const ProgramSignal& t) {
            t.devsim_->setControl(std::string(path) + "=stall:1");
            if (auto open = t.OpenSystemConfig(); !open) return open;
            const std::size_t before = t.devsim_->requestsTo(path).size();
            if (auto pressed = t.Press(keys); !pressed) return pressed;
            if (!t.RequestCame(path, before)) return ::testing::AssertionFailure() << path << " did not come";
            return ::testing::AssertionSuccess();
          }};
}

const SheetWait kSheetWaits[] = {
    FirstRequest("Date", "/GetDvrDate.cgi", {"d", "d", "d"}),
    FirstRequest("RecordSetting", "/GetRecordSetting.cgi", {"r"}),
    FirstRequest("SearchList", "/GetDvrHDD.cgi", {"s"}),
    FirstRequest("NetworkBackup", "/GetDvrHDD.cgi", {"n"}),
    {"ApplyAtASender",
     [](const ProgramSignal& t) {
       t.devsim_->setControl("/SetSysCfg.cgi=stall:1");
       if (auto open = t.OpenSystemConfig(); !open) return open;
       const std::size_t before = t.devsim_->requestsTo("/SetSysCfg.cgi").size();
       if (auto applied = t.ChangeAndApply(true); !applied) return applied;
       if (!t.RequestCame("/SetSysCfg.cgi", before)) return ::testing::AssertionFailure() << "APPLY sent nothing";
       return t.LastSectionSentIsFtp();
     }},
    {"ApplyAtItsFailedBox",
     [](const ProgramSignal& t) {
       t.devsim_->setControl("/SetSysCfg.cgi=status-500:1");
       if (auto open = t.OpenSystemConfig(); !open) return open;
       const auto before = t.VisibleWindows();
       if (auto applied = t.ChangeAndApply(true); !applied) return applied;
       if (!t.NewWindow(before)) return ::testing::AssertionFailure() << "no box for the failed section";
       return t.LastSectionSentIsFtp();
     }},
    {"ApplyInItsPause",
     [](const ProgramSignal& t) {
       if (auto open = t.OpenSystemConfig(); !open) return open;
       const std::size_t before = t.devsim_->requestsTo("/SetSysCfg.cgi").size();
       if (auto applied = t.ChangeAndApply(false); !applied) return applied;
       if (!t.RequestCame("/SetSysCfg.cgi", before)) return ::testing::AssertionFailure() << "APPLY sent nothing";
       std::size_t seen = t.devsim_->requestsTo("/SetSysCfg.cgi").size();
       auto quietSince = tavix::test::process::Clock::now();
       LookUntil([&] {
         const std::size_t now = t.devsim_->requestsTo("/SetSysCfg.cgi").size();
         if (now != seen) {
           seen = now;
           quietSince = tavix::test::process::Clock::now();
         }
         return tavix::test::process::MsSince(quietSince) > kQuietAfterApplyMs;
       });
       return ::testing::AssertionSuccess();
     }},
};

class ProgramSignalAtSheet : public ProgramSignal, public ::testing::WithParamInterface<SheetWait> {};

TEST_P(ProgramSignalAtSheet, EndsWithinItsBound) {
  ASSERT_TRUE(SignInToMainWindow(Recorder("1060")));
  ASSERT_TRUE(GetParam().reach(*this));
  SignalAndCheckEnd();
}

INSTANTIATE_TEST_SUITE_P(Waits, ProgramSignalAtSheet, ::testing::ValuesIn(kSheetWaits),
                         [](const ::testing::TestParamInfo<SheetWait>& info) { return std::string(info.param.name); });

}  // namespace
