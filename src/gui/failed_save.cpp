/*
 * Turns a save that was not done into the text the user is shown and a trace.log line.
 * TraceNotSaved lets a lock refusal speak first and only otherwise falls back to the save outcome,
 * tracing it before returning its text. A done save gives an empty text and writes nothing.
 */
#include "gui/failed_save.h"

#include <string>

#include "gui/lock_refusal_text.h"
#include "platform/error_text.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

namespace tavix::gui {
namespace {

constexpr unsigned kSaveKeptText = 4150;
constexpr unsigned kSaveUnsyncedText = 4151;

using Outcome = tavix::platform::FileReplacement::Outcome;

// An error of 0 means the system gave no reason, so nothing is looked up and no reason line or
// bracket is added.
std::string reason(int error) { return error == 0 ? std::string{} : tavix::platform::errorText(error); }

}  // namespace

QString FailedSaveText(const std::filesystem::path& file, const tavix::platform::FileReplacement& saved) {
  if (saved.done()) return {};
  // Once the save is not done, every outcome other than kKept is taken as the
  // replaced-but-not-synced case.
  const unsigned id = saved.outcome == Outcome::kKept ? kSaveKeptText : kSaveUnsyncedText;
  QString text = QString::fromUtf8(tavix::res::LoadStringText(id)) + '\n' + QString::fromStdString(file.string());
  if (saved.error != 0) text += '\n' + QString::fromStdString(reason(saved.error));
  return text;
}

void TraceFailedSave(const std::filesystem::path& file, const tavix::platform::FileReplacement& saved) {
  if (saved.done()) return;
  const std::string why = saved.error == 0 ? std::string{} : " (" + reason(saved.error) + ")";
  if (saved.outcome == Outcome::kKept) {
    WriteTraceLog(file.string() + " could not be saved" + why + "; the file on disk is kept as it was");
  } else {
    WriteTraceLog(file.string() + " is saved, but its folder could not be synced" + why +
                  "; a power cut may bring back the previous file");
  }
}

QString TraceNotSaved(const std::filesystem::path& file, const tavix::platform::LockRefusal& notLocked,
                      const tavix::platform::FileReplacement& saved) {
  // A non-empty lock text means the save never ran, so the save outcome is neither traced nor
  // reported.
  QString text = TraceLockRefusal(file, notLocked);
  if (!text.isEmpty()) return text;
  TraceFailedSave(file, saved);
  return FailedSaveText(file, saved);
}

}  // namespace tavix::gui
