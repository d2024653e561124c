#pragma once

#include <QString>

#include <filesystem>

#include "platform/shared_file_lock.h"

namespace tavix::gui {

// A change the user asked for to `file` whose lock was not taken, noted in trace.log, and the text
// the user is told: that another copy of Tavix is changing the file (try again), or the lock file
// with its reason. Empty, with nothing noted, when the refusal is the file's own (it is no regular
// file): its failed save tells that.
QString TraceLockRefusal(const std::filesystem::path& file, const tavix::platform::LockRefusal& refusal);

}  // namespace tavix::gui
