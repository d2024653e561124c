/*
 * Parses fault rules of the form "GLOB=MODE[@ARG][:COUNT]" and picks the fault for each request
 * path. FaultPlan keeps two sets of rules: those from the command line, fixed once it is built,
 * and those from a control file, which are rebuilt whenever the file's text changes. Each of take,
 * events and backupScript locks the mutex and calls reloadControl first, so an edit to the control
 * file applies from the next request or frame. Command-line rules are checked before control-file
 * rules, and the first rule whose glob matches and that has uses left gives the fault.
 */
#include "fault_plan.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace tavix::devsim {
namespace {

struct ModeName {
  std::string_view name;
  FaultMode mode;
};

constexpr ModeName kModeNames[] = {
    {"split", FaultMode::Split},         {"stall", FaultMode::Stall},
    {"cut", FaultMode::Cut},             {"busy", FaultMode::Busy},
    {"no-length", FaultMode::NoLength},  {"reboot", FaultMode::Reboot},
    {"no-session", FaultMode::NoSession},
    {"cut-frame", FaultMode::CutFrame},  {"garbage", FaultMode::Garbage},
    {"hostile-length", FaultMode::HostileLength}, {"flood", FaultMode::Flood},
    {"hostile-trickle", FaultMode::HostileTrickle},
    {"stall-in-frame", FaultMode::StallInFrame}, {"undecodable", FaultMode::Undecodable},
};

constexpr std::string_view kStatusPrefix = "status-";

// An "@N" argument must be a number of at least 1. A "status-NNN" name gives WrongStatus with the
// code as its argument, which replaces any "@" argument: "status-503@4" yields argument 503. A
// listed name without "@" gets argument 1. Any other name yields nothing.
std::optional<Fault> parseMode(const std::string& text) {
  Fault fault;
  fault.text = text;
  std::string name = text;
  auto at = text.find('@');
  if (at != std::string::npos) {
    name = text.substr(0, at);
    auto argument = parseNumber(text.substr(at + 1));
    if (!argument || *argument < 1) return std::nullopt;
    fault.argument = static_cast<int>(*argument);
  }
  // rfind with start 0 only matches at position 0, so this is a prefix test.
  if (name.rfind(kStatusPrefix, 0) == 0) {
    auto status = parseNumber(name.substr(kStatusPrefix.size()));
    if (!status || *status < 100 || *status > 999) return std::nullopt;
    fault.mode = FaultMode::WrongStatus;
    fault.argument = static_cast<int>(*status);
    return fault;
  }
  for (const auto& m : kModeNames) {
    if (m.name == name) {
      fault.mode = m.mode;
      if (fault.argument == 0) fault.argument = 1;
      return fault;
    }
  }
  return std::nullopt;
}

// Strips spaces, tabs and carriage returns from both ends. Text made only of these becomes empty.
std::string trimmed(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// "none" clears the field, and a number of 0 or more sets it. Any other value leaves the field as
// it was.
template <typename T>
void setWord(std::optional<T>& out, const std::string& value) {
  if (value == "none") {
    out.reset();
  } else if (auto n = parseNumber(value); n && *n >= 0) {
    out = static_cast<T>(*n);
  }
}

// A line without "=" and any unknown key are ignored. A no-picture-every value that is not a
// number becomes 0, and backup-notice is on only for exactly "1".
void applySetLine(StreamEvents& events, const std::string& assignment) {
  auto eq = assignment.find('=');
  if (eq == std::string::npos) return;
  auto key = trimmed(assignment.substr(0, eq));
  auto value = trimmed(assignment.substr(eq + 1));
  if (key == "alarm") setWord(events.alarm, value);
  if (key == "motion") setWord(events.motion, value);
  if (key == "video-loss") setWord(events.videoLoss, value);
  if (key == "retr-state") setWord(events.retrState, value);
  if (key == "camera-state") setWord(events.cameraState, value);
  if (key == "no-picture-every") events.noPictureEvery = static_cast<int>(parseNumber(value).value_or(0));
  if (key == "backup-notice") events.backupNotice = value == "1";
}

}  // namespace

std::optional<FaultRule> parseFaultRule(const std::string& text) {
  auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return std::nullopt;
  FaultRule rule;
  rule.glob = text.substr(0, eq);
  std::string mode = text.substr(eq + 1);
  auto colon = mode.rfind(':');
  if (colon != std::string::npos) {
    auto count = parseNumber(mode.substr(colon + 1));
    if (!count || *count < 1) return std::nullopt;
    rule.count = *count;
    mode = mode.substr(0, colon);
  }
  auto fault = parseMode(mode);
  if (!fault) return std::nullopt;
  rule.fault = *fault;
  return rule;
}

// Command-line texts that are not rules are dropped without a message. controlEvents_ starts as
// the base events, so events() returns them when there is no control file.
FaultPlan::FaultPlan(const std::vector<std::string>& rules, std::string controlPath, StreamEvents baseEvents)
    : controlPath_(std::move(controlPath)), baseEvents_(baseEvents), controlEvents_(baseEvents) {
  for (const auto& text : rules) {
    if (auto rule = parseFaultRule(text)) commandLine_.push_back(*rule);
  }
}

namespace {

// Inode, size and modification time down to nanoseconds. Empty when stat fails, for example when
// the file does not exist.
std::string fileStamp(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "";
  return std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) +
         "." + std::to_string(info.st_mtim.tv_nsec);
}

}  // namespace

void FaultPlan::reloadControl() {
  if (controlPath_.empty()) return;
  // Frames go out thousands of times a second; the file is read again only when it changed.
  auto stamp = fileStamp(controlPath_);
  // An empty stamp never matches, so a missing file is tried again on every call.
  if (!stamp.empty() && stamp == controlStamp_) return;
  controlStamp_ = stamp;
  std::ifstream in(controlPath_, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // If the text is unchanged, for example after a touch, the control rules and their remaining
  // counts stay as they are. Changed text rebuilds everything from the base events, which resets
  // the counts.
  if (text == controlText_) return;
  controlText_ = text;
  controlRules_.clear();
  controlEvents_ = baseEvents_;
  backupScript_.clear();
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    // Lines are recognised by prefix: "set " and "backup " first, then rules. Each "backup " line
    // overwrites the previous one, so the last one wins.
    if (line.rfind("set ", 0) == 0) {
      applySetLine(controlEvents_, line.substr(4));
    } else if (line.rfind("backup ", 0) == 0) {
      backupScript_ = line.substr(7);
    } else if (auto rule = parseFaultRule(line)) {
      controlRules_.push_back(*rule);
    } else {
      std::cerr << "devsim: ignoring control line " << line << '\n';
    }
  }
}

Fault FaultPlan::take(const std::string& path) {
  std::lock_guard lock(mutex_);
  reloadControl();
  // A count of 0 marks a spent rule. -1 is never decremented, so such a rule applies every time.
  // fnmatch with flags 0 lets "*" match across "/". When nothing matches, the result is a default
  // Fault with mode None.
  for (auto* rules : {&commandLine_, &controlRules_}) {
    for (auto& rule : *rules) {
      if (rule.count == 0 || fnmatch(rule.glob.c_str(), path.c_str(), 0) != 0) continue;
      if (rule.count > 0) --rule.count;
      return rule.fault;
    }
  }
  return {};
}

std::string FaultPlan::backupScript() {
  std::lock_guard lock(mutex_);
  reloadControl();
  return backupScript_;
}

StreamEvents FaultPlan::events() {
  std::lock_guard lock(mutex_);
  reloadControl();
  return controlEvents_;
}

}  // namespace tavix::devsim
