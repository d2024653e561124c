#include "app/program_copy.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/error_text.h"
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
    if (error || !fs::is_directory(folder, error)) {
      failures_.push_back(withSeparator(folder));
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
  if ((!item.required || item.companion) && !fs::exists(from, error)) {
    if (item.companion) missing_.push_back(item.name);
    return true;
  }
  fs::copy_file(from, destination_ / item.name, fs::copy_options::overwrite_existing, error);
  if (error) failures_.push_back(item.name);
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
    failures_.push_back(std::string(CIniSettings::kFileName) + ": " + tavix::platform::errorText(saved.error));
  }
  return saved.done();
}

}  // namespace tavix::app
