/*
 * Tests ReadBenchCommandLine and BenchUsageText against one small usage table with three options:
 * --case, whose value must be one of the listed names, --frames, which takes a number, and the
 * flag --quiet. Every parse yields an exit code (run, help or usage error) and either the values
 * or the text to print.
 */
#include "command_line/bench_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tavix::bench::BenchCommandLine;

// These names are listed in the usage text under --case, and a refusal of an unknown NAME quotes
// them.
constexpr std::string_view kCaseNames[] = {"window", "full_screen"};
constexpr tavix::bench::BenchOption kOptions[] = {
    {"--case", "NAME", "measure this case alone", kCaseNames},
    {"--frames", "N", "frames to measure", {}, true},
    {"--quiet", "", "print only the result"},
};
constexpr tavix::bench::BenchUsage kUsage{"demo_bench", "Times the demo.", kOptions};

// Puts the program name in front as argv[0], so that args holds only the words after it.
BenchCommandLine Read(std::vector<const char*> args) {
  args.insert(args.begin(), "demo_bench");
  return tavix::bench::ReadBenchCommandLine(kUsage, static_cast<int>(args.size()), args.data());
}

TEST(BenchCommandLine, UsageListsEveryOptionAndTheCases) {
  // The option column is padded so that the descriptions line up. --help appears in the text even
  // though kOptions does not list it.
  EXPECT_EQ(tavix::bench::BenchUsageText(kUsage),
            "usage: demo_bench [--case NAME] [--frames N] [--quiet] [--help]\n"
            "Times the demo.\n"
            "  --case NAME  measure this case alone\n"
            "               NAME: window, full_screen\n"
            "  --frames N   frames to measure\n"
            "  --quiet      print only the result\n"
            "  --help       print this text and exit without running\n");
}

TEST(BenchCommandLine, HelpPrintsTheUsageInsteadOfRunning) {
  // --help wins even when it follows a valid option or an unknown one, so help is checked before
  // any refusal.
  for (const auto& args :
       {std::vector<const char*>{"--help"}, {"--case", "window", "--help"}, {"--nosuch", "--help"}}) {
    const BenchCommandLine line = Read(args);
    EXPECT_EQ(line.exitCode, BenchCommandLine::kHelp) << args.size();
    EXPECT_EQ(line.text, tavix::bench::BenchUsageText(kUsage));
  }
}

TEST(BenchCommandLine, ValidLinesRunWithTheirValues) {
  struct Case {
    std::vector<const char*> args;
    std::string caseName, frames;
    bool quiet;
  };
  // An empty line runs with no values: value() is empty and has() is false, so value_or gives "".
  const Case cases[] = {
      {{}, "", "", false},
      {{"--case", "full_screen"}, "full_screen", "", false},
      {{"--frames", "1500", "--quiet", "--case", "window"}, "window", "1500", true},
  };
  for (const Case& c : cases) {
    const BenchCommandLine line = Read(c.args);
    EXPECT_EQ(line.exitCode, BenchCommandLine::kRun) << line.text;
    EXPECT_EQ(line.value("--case").value_or(""), c.caseName);
    EXPECT_EQ(line.value("--frames").value_or(""), c.frames);
    EXPECT_EQ(line.has("--quiet"), c.quiet);
  }
}

// Each refusal names what is valid and is followed by the usage, so nothing runs by mistake.
TEST(BenchCommandLine, UnknownOrIncompleteLinesAreRefusedNamingWhatIsValid) {
  struct Case {
    std::vector<const char*> args;
    std::string problem;
  };
  // "-5" is refused as not a whole number, and a bare word such as "window" is treated as an
  // unknown option rather than as a value.
  const Case cases[] = {
      {{"--case", "nosuch"}, "unknown NAME 'nosuch' for --case; valid: window, full_screen"},
      {{"--nosuch"}, "unknown option '--nosuch'"},
      {{"window"}, "unknown option 'window'"},
      {{"--case"}, "--case needs NAME"},
      {{"--frames", "12x"}, "--frames takes a whole number, not '12x'"},
      {{"--frames", "-5"}, "--frames takes a whole number, not '-5'"},
      {{"--quiet", "--frames"}, "--frames needs N"},
  };
  for (const Case& c : cases) {
    const BenchCommandLine line = Read(c.args);
    EXPECT_EQ(line.exitCode, BenchCommandLine::kUsageError) << c.problem;
    // A refusal's text is the program name, the problem, a blank line and then the full usage.
    EXPECT_EQ(line.text, "demo_bench: " + c.problem + "\n\n" + tavix::bench::BenchUsageText(kUsage));
  }
}

}  // namespace
