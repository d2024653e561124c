/*
 * Reads a benchmark's argv against a table of BenchOption entries and either collects the option
 * values or produces the text to print and the exit code to stop with. BenchUsageText builds the
 * usage that both --help and every refusal print. ReadBenchCommandLine scans for --help first,
 * then walks the arguments once. StopBeforeRun prints the outcome's text and turns it into main's
 * return value.
 */
#include "command_line/bench_command_line.h"

#include <algorithm>
#include <cstdio>

namespace tavix::bench {
namespace {

// --help is not part of usage.options, so it is added by hand to the synopsis, the column width
// and the option lines.
constexpr BenchOption kHelpOption{"--help", "", "print this text and exit without running"};

std::string Joined(std::span<const std::string_view> words) {
  std::string text;
  for (std::string_view word : words) {
    if (!text.empty()) text += ", ";
    text += word;
  }
  return text;
}

std::string Synopsis(const BenchOption& option) {
  std::string text(option.name);
  // {"--case", "NAME"} gives "--case NAME"; an option without a value stays bare.
  if (!option.value.empty()) (text += ' ') += option.value;
  return text;
}

const BenchOption* FindOption(const BenchUsage& usage, std::string_view name) {
  const auto found = std::find_if(usage.options.begin(), usage.options.end(),
                                  [name](const BenchOption& option) { return option.name == name; });
  // If two options share a name, the first one is used.
  return found != usage.options.end() ? &*found : nullptr;
}

bool IsWholeNumber(std::string_view text) {
  // Nine digits at most, so the value always fits an int for std::stoi; a sign or space is
  // refused, leading zeros are not.
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

BenchCommandLine Refused(const BenchUsage& usage, const std::string& problem) {
  BenchCommandLine result;
  result.exitCode = BenchCommandLine::kUsageError;
  // Every refusal puts the problem line first, then a blank line, then the full usage.
  result.text = std::string(usage.program) + ": " + problem + "\n\n" + BenchUsageText(usage);
  return result;
}

}  // namespace

std::optional<std::string> BenchCommandLine::value(std::string_view option) const {
  const auto found = values.find(option);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

std::string BenchUsageText(const BenchUsage& usage) {
  std::string text = "usage: " + std::string(usage.program);
  for (const BenchOption& option : usage.options) text += " [" + Synopsis(option) + "]";
  text += " [--help]\n" + std::string(usage.summary) + "\n";
  // The column starts at the width of "--help" (6) and grows to the widest synopsis; e.g.
  // "--rss-frames N" (14) pads every synopsis to 14.
  std::size_t width = Synopsis(kHelpOption).size();
  for (const BenchOption& option : usage.options) width = std::max(width, Synopsis(option).size());
  auto line = [&](const BenchOption& option) {
    std::string synopsis = Synopsis(option);
    synopsis.resize(width, ' ');
    text += "  " + synopsis + "  " + std::string(option.meaning) + "\n";
    if (!option.choices.empty())
      text += "  " + std::string(width, ' ') + "  " + std::string(option.value) + ": " + Joined(option.choices) + "\n";
  };
  for (const BenchOption& option : usage.options) line(option);
  line(kHelpOption);
  return text;
}

BenchCommandLine ReadBenchCommandLine(const BenchUsage& usage, int argc, const char* const* argv) {
  // This pass runs first, so --help wins even after an unknown option or in a value's place.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == kHelpOption.name) return {BenchCommandLine::kHelp, BenchUsageText(usage), {}};
  }
  BenchCommandLine result;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    const BenchOption* option = FindOption(usage, name);
    if (option == nullptr) return Refused(usage, "unknown option '" + std::string(name) + "'");
    if (option->value.empty()) {
      // Stored as "" so that has() finds it; a repeated option keeps its last value.
      result.values[std::string(name)] = "";
      continue;
    }
    if (i + 1 >= argc) return Refused(usage, std::string(name) + " needs " + std::string(option->value));
    // The next word is always taken as the value, even one starting with "--".
    const std::string_view value = argv[++i];
    if (!option->choices.empty() &&
        std::find(option->choices.begin(), option->choices.end(), value) == option->choices.end()) {
      return Refused(usage, "unknown " + std::string(option->value) + " '" + std::string(value) + "' for " +
                                std::string(name) + "; valid: " + Joined(option->choices));
    }
    if (option->number && !IsWholeNumber(value)) {
      return Refused(usage, std::string(name) + " takes a whole number, not '" + std::string(value) + "'");
    }
    result.values[std::string(name)] = std::string(value);
  }
  return result;
}

std::optional<int> StopBeforeRun(const BenchCommandLine& commandLine) {
  if (commandLine.exitCode == BenchCommandLine::kRun) return std::nullopt;
  std::fputs(commandLine.text.c_str(), commandLine.exitCode == BenchCommandLine::kHelp ? stdout : stderr);
  return commandLine.exitCode;
}

std::optional<int> StopBeforeRun(const BenchUsage& usage, int argc, const char* const* argv) {
  return StopBeforeRun(ReadBenchCommandLine(usage, argc, argv));
}

}  // namespace tavix::bench
