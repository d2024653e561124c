#pragma once

// The binding to the external burning engine: finding and loading the engine library, the version
// it must accept, and one forwarding operation per engine export (nero_exports.h) with the result
// each gives when the engine or the export is missing and the adaptations for older engines.

#include <cstdint>
#include <filesystem>
#include <string>

#include "burn/nero_exports.h"

namespace tavix::burn {

// Loads the engine named by registry.ini in the program folder and has it accept interface version
// 6.6.0.14. 1 when loaded, 0 otherwise (no key, an empty or relative folder, an over-long folder, no
// library, a file that is not a whole ELF library, a refused version).
int LoadNeroApi();
void UnloadNeroApi();

// The loaded library's handle (from dlopen), for a host that loads the engine itself.
void* GetNeroApiModule();
int SetNeroApiModule(void* module);

// The engine folder as read from registry.ini (at most 255 characters); kept after loading.
std::string NeroApiFolder();

// Why the last LoadNeroApi found no engine (the refusal of the library file or dlerror's text), or
// empty; also written to trace.log.
std::string NeroApiLoadProblem();

// True when one of the list's entries (separated by ':') names the folder: equal, letter case
// included, ignoring one trailing '/' on either side. Empty entries never match.
bool PathListContains(const char* list, const std::string& folder);

// The file the engine library is loaded from, inside the engine folder.
inline constexpr const char* kEngineLibraryName = "NeroAPI.so";
// registry.ini: the section is the key path, the key the value name.
inline constexpr const char* kRegistryFileName = "registry.ini";
inline constexpr const char* kSharedKey = "SOFTWARE\\ahead\\Shared";
inline constexpr const char* kSharedValue = "NeroAPI";
inline constexpr const char* kAppPathKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Nero.exe";
inline constexpr const char* kAppPathValue = "Path";

#define TAVIX_NERO_DECLARE(name, result, parameters, ...) result name parameters;
#define TAVIX_NERO_VOID_DECLARE(name, parameters, arguments) void name parameters;
TAVIX_NERO_PLAIN_EXPORTS(TAVIX_NERO_DECLARE)
TAVIX_NERO_GATED_EXPORTS(TAVIX_NERO_DECLARE)
TAVIX_NERO_VOID_EXPORTS(TAVIX_NERO_VOID_DECLARE)
#undef TAVIX_NERO_DECLARE
#undef TAVIX_NERO_VOID_DECLARE

}  // namespace tavix::burn
