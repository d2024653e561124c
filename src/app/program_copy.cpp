#include "app/program_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/error_text.h"
#include "platform/regular_file.h"
#include "settings/ini_file.h"
#include "settings/ini_settings.h"

namespace tavix::app {

namespace fs = std::filesystem;

namespace {

// The folder as it resolves on disk (links followed), or as written when it does not
// exist yet.
fs::path resolved(const fs::path& folder) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(fs::absolute(folder, error), error);
  return error ? folder.lexically_normal() : canonical;
}

std::string withSeparator(const fs::path& folder) {
  std::string text = folder.string();
  if (!text.empty() && text.back() != '/') text += '/';
  return text;
}

// A failure as the box lists it: what failed and the system's reason.
std::string failure(const std::string& name, int reason) { return name + ": " + tavix::platform::errorText(reason); }

// Why a copy failed, in words the user can act on: the library refuses a source or a destination
// that is not a regular file (a pipe, a device, a folder) as an "invalid argument".
int copyFailure(const fs::path& from, const fs::path& to, const std::error_code& error) {
  for (const fs::path& file : {from, to}) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return tavix::platform::notRegularFileError(info.st_mode);
  }
  return error.value();
}

}  // namespace

ProgramCopy::ProgramCopy(fs::path source, fs::path destination, std::vector<ProgramCopyItem> items)
    : source_(std::move(source)), destination_(std::move(destination)), items_(std::move(items)) {}

bool ProgramCopy::IsInsideFolder(const fs::path& folder, const fs::path& candidate) {
  const fs::path outer = resolved(folder);
  const fs::path inner = resolved(candidate);
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the empty last element of a path ending in '/'
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

bool ProgramCopy::PrepareFolders() {
  std::vector<fs::path> folders{destination_};
  for (const auto& item : items_) {
    fs::path parent = (destination_ / item.name).parent_path();
    if (std::find(folders.begin(), folders.end(), parent) == folders.end()) folders.push_back(parent);
  }
  bool ok = true;
  for (const auto& folder : folders) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error && !fs::is_directory(folder, error) && !error) error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
      failures_.push_back(failure(withSeparator(folder), error.value()));
      ok = false;
    }
  }
  return ok;
}

bool ProgramCopy::CopyNext() {
  if (next_ >= items_.size()) return false;
  const ProgramCopyItem& item = items_[next_++];
  const fs::path from = source_ / item.name;
  std::error_code error;
  // Only a file that is not there is skipped; one that cannot be looked at fails its copy below.
  if ((!item.required || item.companion) && !fs::exists(from, error) && !error) {
    if (item.companion) missing_.push_back(item.name);
    return true;
  }
  const fs::path to = destination_ / item.name;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) failures_.push_back(failure(item.name, copyFailure(from, to, error)));
  return true;
}

int ProgramCopy::Percent() const {
  if (items_.empty()) return 100;
  return static_cast<int>(next_ * 100 / items_.size());
}

std::string ProgramCopy::PercentText() const {
  char text[16];
  std::snprintf(text, sizeof text, "%3d%%", Percent());
  return text;
}

bool ProgramCopy::WriteSettings() {
  if (!failures_.empty() || next_ < items_.size()) return false;
  const fs::path file = destination_ / CIniSettings::kFileName;
  auto ini = tavix::settings::IniFile::load(file);
  const auto& keys = CIniSettings::kKeyTable;
  const std::string folder = withSeparator(destination_);
  ini.setString(keys[CIniSettings::kSlotSection], keys[CIniSettings::kSlotRecordPath], folder);
  ini.setString(keys[CIniSettings::kSlotSection], keys[CIniSettings::kSlotSnapshotPath], folder);
  ini.setString(keys[CIniSettings::kSlotSection], keys[CIniSettings::kSlotTriggerWavPath], folder + "alarm.wav");
  const tavix::platform::FileReplacement saved = ini.save(file);
  if (!saved.done()) {
    failures_.push_back(failure(std::string(CIniSettings::kFileName), saved.error));
  }
  return saved.done();
}

}  // namespace tavix::app
