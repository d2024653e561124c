#pragma once

#include <filesystem>
#include <ostream>

#include "platform/file_io.h"

namespace tavix::platform {

// Failures name the outcome, not its bytes.
inline void PrintTo(FileReplacement::Outcome outcome, std::ostream* out) {
  switch (outcome) {
    case FileReplacement::Outcome::kKept: *out << "kept"; return;
    case FileReplacement::Outcome::kReplaced: *out << "replaced"; return;
    case FileReplacement::Outcome::kReplacedUnsynced: *out << "replaced, folder not synced"; return;
  }
}

}  // namespace tavix::platform

namespace tavix::test {

// Makes one step of platform::replaceFile fail with `error` while it lives, as a folder that takes
// no new file (a read-only mount) or a disk that cannot sync it would, which root cannot be shown
// otherwise.
class FailingReplaceStep {
 public:
  FailingReplaceStep(platform::ReplaceStep step, int error) {
    platform::setReplaceStepFault(
        [step, error](platform::ReplaceStep asked, const std::filesystem::path&) { return asked == step ? error : 0; });
  }
  ~FailingReplaceStep() { platform::setReplaceStepFault({}); }
  FailingReplaceStep(const FailingReplaceStep&) = delete;
  FailingReplaceStep& operator=(const FailingReplaceStep&) = delete;
};

}  // namespace tavix::test
