#include "burn/engine_registration.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <system_error>

#include "burn/nero_api.h"
#include "settings/ini_file.h"

namespace tavix::burn {
namespace {

// A file that exists but cannot be read whole would lose its other lines when written back.
bool ReadableWhole(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return !error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  return !error && size <= settings::IniFile::kMaxFileSize && std::ifstream(file, std::ios::binary).good();
}

// More links than this in a row are a loop.
constexpr int kMostLinks = 40;

// The file a chain of symbolic links ends at (the file itself when it is none), so that it is
// rewritten where it lies and the links stay links; nothing for a loop or a link that cannot be read.
std::optional<std::filesystem::path> FileBehindLinks(std::filesystem::path file) {
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code error;
    // A file that is missing or cannot be looked at is no link; reading or writing it tells the rest.
    if (!std::filesystem::is_symlink(file, error)) return file;
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    if (error) return std::nullopt;
    file = file.parent_path() / target;
  }
  return std::nullopt;
}

}  // namespace

EngineRegistration RegisterEngineFolder(const std::filesystem::path& registryFile, const std::string& engineFolder) {
  const std::optional<std::filesystem::path> file = FileBehindLinks(registryFile);
  if (!file || !ReadableWhole(*file)) return EngineRegistration::kNotWritten;
  settings::IniFile registry = settings::IniFile::load(*file);
  if (registry.find(kSharedKey, kSharedValue) || registry.find(kAppPathKey, kAppPathValue)) {
    return EngineRegistration::kAlreadyNamed;
  }
  registry.setString(kSharedKey, kSharedValue, engineFolder);
  return registry.save(*file) ? EngineRegistration::kRegistered : EngineRegistration::kNotWritten;
}

}  // namespace tavix::burn
