/*
 * Turns a refused save lock into a trace.log line and the text the user is shown. The refusal's
 * kind chooses between a lock held by another copy and a lock file that cannot be used, which
 * carries its error's reason.
 */
#include "gui/lock_refusal_text.h"

#include <string>

#include "platform/error_text.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

namespace tavix::gui {
namespace {

constexpr unsigned kHeldElsewhereText = 4171;
constexpr unsigned kLockFileText = 4172;

QString stringText(unsigned id) { return QString::fromUtf8(tavix::res::LoadStringText(id)); }

}  // namespace

QString TraceLockRefusal(const std::filesystem::path& file, const tavix::platform::LockRefusal& refusal) {
  using Kind = tavix::platform::LockRefusal::Kind;
  const std::string lockFile = refusal.file.string();
  if (refusal.kind == Kind::kHeldElsewhere) {
    WriteTraceLog(file.string() + " could not be saved: another copy of Tavix held its lock " + lockFile +
                  "; the file on disk is kept as it was");
    return stringText(kHeldElsewhereText) + '\n' + QString::fromStdString(file.string());
  }
  // Any other kind returns an empty string and writes nothing to the log.
  if (refusal.kind != Kind::kLockFile) return {};
  const std::string reason = tavix::platform::errorText(refusal.error);
  WriteTraceLog(file.string() + " could not be saved: its lock file " + lockFile + " cannot be used (" + reason +
                "); the file on disk is kept as it was");
  // The user's text has three lines: the string-table text, the lock file's path, then the reason.
  return stringText(kLockFileText) + '\n' + QString::fromStdString(lockFile) + '\n' + QString::fromStdString(reason);
}

}  // namespace tavix::gui
