#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavix::bench {

// One option a benchmark takes besides --help.
struct BenchOption {
  std::string_view name;     // "--case"
  std::string_view value;    // what follows it in the usage ("NAME"); empty for an option without a value
  std::string_view meaning;  // one line for the usage
  std::span<const std::string_view> choices = {};  // the values it takes; empty: any
  bool number = false;                             // the value is a whole number 0 or above
};

// What a benchmark's usage tells.
struct BenchUsage {
  std::string_view program;
  std::string_view summary;  // what a run does, one line
  std::span<const BenchOption> options = {};
};

// The outcome of reading a command line: run with `values`, or stop with `exitCode` after printing
// `text` (to standard output for --help, to standard error for an error).
struct BenchCommandLine {
  static constexpr int kRun = -1;
  static constexpr int kHelp = 0;
  static constexpr int kUsageError = 2;

  int exitCode = kRun;
  std::string text;
  std::map<std::string, std::string, std::less<>> values;  // option name to value ("" without one)

  bool has(std::string_view option) const { return values.find(option) != values.end(); }
  std::optional<std::string> value(std::string_view option) const;
};

// The usage: the synopsis, the summary, one line per option (--help included), and each option's
// choices.
std::string BenchUsageText(const BenchUsage& usage);

// Reads argv[1..argc-1]. --help anywhere asks for the usage and nothing runs; an unknown option, a
// missing or refused value (one outside the choices, a number that is not one) is an error whose
// text names what is valid.
BenchCommandLine ReadBenchCommandLine(const BenchUsage& usage, int argc, const char* const* argv);

// For a benchmark's main: prints the text of a command line that stops the program, and gives the
// exit code to return then, or nothing when the benchmark should run.
std::optional<int> StopBeforeRun(const BenchCommandLine& commandLine);
// The same for a benchmark that takes no option but --help.
std::optional<int> StopBeforeRun(const BenchUsage& usage, int argc, const char* const* argv);

}  // namespace tavix::bench
