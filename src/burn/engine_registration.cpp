#include "burn/engine_registration.h"

#include "burn/nero_api.h"
#include "settings/ini_file.h"

namespace tavix::burn {

RegistrationResult RegisterEngineFolder(const std::filesystem::path& registryFile, const std::string& engineFolder) {
  // Read through its links, written through them by the save. A file not read whole is reported as
  // not written, whatever its first part names.
  settings::IniFile registry = settings::IniFile::load(registryFile);
  if (registry.fileHeld() == settings::IniFile::FileHeld::kNotWhole) {
    return {EngineRegistration::kNotWritten, registry.loadError()};
  }
  if (registry.find(kSharedKey, kSharedValue) || registry.find(kAppPathKey, kAppPathValue)) {
    return {EngineRegistration::kAlreadyNamed};
  }
  registry.setString(kSharedKey, kSharedValue, engineFolder);
  const platform::FileReplacement saved = registry.save(registryFile);
  if (!saved.done()) return {EngineRegistration::kNotWritten, saved.error};
  return {EngineRegistration::kRegistered};
}

}  // namespace tavix::burn
