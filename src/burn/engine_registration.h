#pragma once

#include <filesystem>
#include <string>

namespace tavix::burn {

// What registering an engine folder did.
enum class EngineRegistration {
  kRegistered,    // the file had no engine entry; it now names the folder
  kAlreadyNamed,  // the file names an engine already (the user's choice or an earlier one): kept
  kNotWritten,    // the file could not be read whole or written: left as it was
};

// What registering did, and for kNotWritten the system's reason (errno, or one of the platform's
// reasons its error text names).
struct RegistrationResult {
  EngineRegistration outcome = EngineRegistration::kNotWritten;
  int error = 0;
};

// Does what the engine's installer does: names `engineFolder` in registry.ini (`registryFile`)
// under the key the binding reads first, unless the file already has an entry under either key the
// binding reads, whatever its value, so an entry the user wrote is never replaced. Every other byte
// of the file is kept, its line ends too; a registry.ini that is a symbolic link is written where the
// link leads, and stays a link.
RegistrationResult RegisterEngineFolder(const std::filesystem::path& registryFile, const std::string& engineFolder);

}  // namespace tavix::burn
