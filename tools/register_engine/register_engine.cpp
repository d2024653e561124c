// Registers the built disc-engine plugin in the program folder's registry.ini, as the engine's
// installer does: register_engine REGISTRY-FILE ENGINE-FOLDER. An entry already there is kept.
#include <cstdio>
#include <filesystem>

#include "burn/engine_registration.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: register_engine REGISTRY-FILE ENGINE-FOLDER\n");
    return 2;
  }
  const std::filesystem::path registry = argv[1];
  const std::filesystem::path folder = std::filesystem::absolute(argv[2]).lexically_normal();
  switch (tavix::burn::RegisterEngineFolder(registry, folder.string())) {
    case tavix::burn::EngineRegistration::kRegistered:
      std::printf("register_engine: %s names the disc engine in %s\n", registry.c_str(), folder.c_str());
      return 0;
    case tavix::burn::EngineRegistration::kAlreadyNamed:
      return 0;
    case tavix::burn::EngineRegistration::kNotWritten:
      break;
  }
  std::fprintf(stderr, "register_engine: %s could not be read whole or written; no engine registered\n",
               registry.c_str());
  return 1;
}
