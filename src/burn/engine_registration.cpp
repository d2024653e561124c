#include "burn/engine_registration.h"

#include <cstdint>
#include <fstream>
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

}  // namespace

EngineRegistration RegisterEngineFolder(const std::filesystem::path& registryFile, const std::string& engineFolder) {
  // Read through its links, written through them by the save.
  if (!ReadableWhole(registryFile)) return EngineRegistration::kNotWritten;
  settings::IniFile registry = settings::IniFile::load(registryFile);
  if (registry.find(kSharedKey, kSharedValue) || registry.find(kAppPathKey, kAppPathValue)) {
    return EngineRegistration::kAlreadyNamed;
  }
  registry.setString(kSharedKey, kSharedValue, engineFolder);
  return registry.save(registryFile) ? EngineRegistration::kRegistered : EngineRegistration::kNotWritten;
}

}  // namespace tavix::burn
