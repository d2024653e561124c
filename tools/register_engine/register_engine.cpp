// Registers the built disc-engine plugin in the program folder's registry.ini, as the engine's
// installer does: register_engine REGISTRY-FILE ENGINE-FOLDER. An entry already there is kept.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "burn/engine_registration.h"
#include "platform/error_text.h"

int main(int argc, char** argv) {
  // Exit status 2 marks wrong usage; 1 marks a failure to resolve the folder or write the
  // registry.
  if (argc != 3) {
    std::fprintf(stderr, "usage: register_engine REGISTRY-FILE ENGINE-FOLDER\n");
    return 2;
  }
  const std::filesystem::path registry = argv[1];
  std::error_code error;
  // The folder is made absolute against the current directory and its . and .. parts are removed,
  // so the registry gets a full path whatever directory the tool runs from.
  const std::filesystem::path folder = std::filesystem::absolute(argv[2], error).lexically_normal();
  if (error) {
    std::fprintf(stderr, "register_engine: %s cannot be made absolute (%s); no engine registered\n", argv[2],
                 error.message().c_str());
    return 1;
  }
  const tavix::burn::RegistrationResult result = tavix::burn::RegisterEngineFolder(registry, folder.string());
  switch (result.outcome) {
    case tavix::burn::EngineRegistration::kRegistered:
      std::printf("register_engine: %s names the disc engine in %s\n", registry.c_str(), folder.c_str());
      return 0;
    case tavix::burn::EngineRegistration::kAlreadyNamed:
      // An entry already present succeeds silently; only a new registration prints.
      return 0;
    case tavix::burn::EngineRegistration::kNotWritten:
      // kNotWritten leaves the switch for the error message below, as would any outcome not
      // listed.
      break;
  }
  std::fprintf(stderr, "register_engine: %s could not be read whole or written (%s); no engine registered\n",
               registry.c_str(), tavix::platform::errorText(result.error).c_str());
  return 1;
}
