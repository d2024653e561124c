#pragma once

#include <QString>

#include <filesystem>

#include "platform/file_io.h"
#include "platform/shared_file_lock.h"

namespace tavix::gui {

// A save the user asked for that was not done, told where the user looks and noted in trace.log:
// the file by its path, whether the file on disk is still the one it was or already the new one
// (replaced, but its folder not on the disk yet), and the system's reason. Nothing when it was done.
QString FailedSaveText(const std::filesystem::path& file, const tavix::platform::FileReplacement& saved);
void TraceFailedSave(const std::filesystem::path& file, const tavix::platform::FileReplacement& saved);
// The same for a change whose save may have waited for another copy's lock: when the lock was not
// taken, why (as TraceLockRefusal tells it), else how the save failed.
QString TraceNotSaved(const std::filesystem::path& file, const tavix::platform::LockRefusal& notLocked,
                      const tavix::platform::FileReplacement& saved);

}  // namespace tavix::gui
