#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "burn/engine_module.h"
#include "burn/library_file_check.h"
#include "burn/nero_api.h"
#include "platform/folders.h"
#include "settings/ini_file.h"
#include "settings/trace_log.h"

namespace tavix::burn {

std::atomic<void*> g_hNeroApi{nullptr};

namespace {

// The folder text as read (at most 255 characters); guarded because the download thread may read it.
std::mutex g_folderLock;
std::string g_szNeroApiFolder;
// Why the last load found no engine; empty after a load that succeeded.
std::string g_loadProblem;

// Texts of this length or more give no library path.
constexpr std::size_t kFolderLimit = 243;
// The registry read's buffer: a longer value cannot be read.
constexpr std::size_t kValueBuffer = 255;

std::filesystem::path RegistryPath() { return platform::programFolder() / kRegistryFileName; }

// A registry value that fits the read buffer, or nothing.
std::optional<std::string> ReadValue(const settings::IniFile& registry, const char* key, const char* value) {
  std::optional<std::string> text = registry.find(key, value);
  if (!text || text->size() >= kValueBuffer) return std::nullopt;
  return text;
}

// Stores the folder as the engine value; a failed write is not reported.
void WriteNeroApiPath(const std::string& folder) {
  settings::IniFile registry = settings::IniFile::load(RegistryPath());
  registry.setString(kSharedKey, kSharedValue, folder);
  registry.save(RegistryPath());
}

void SetFolder(std::string folder) {
  std::lock_guard lock(g_folderLock);
  g_szNeroApiFolder = std::move(folder);
}

std::string_view WithoutTrailingSlash(std::string_view text) {
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

// File names differ by letter case on Linux, so the comparison keeps it.
bool SameFolder(std::string_view a, std::string_view b) { return WithoutTrailingSlash(a) == WithoutTrailingSlash(b); }

// A registry value that names an absolute folder; an empty or relative one counts as missing, so
// the library is never looked for in the file-system root or the current folder.
std::optional<std::string> ReadFolder(const settings::IniFile& registry, const char* key, const char* value) {
  std::optional<std::string> folder = ReadValue(registry, key, value);
  if (!folder || folder->empty() || folder->front() != '/') return std::nullopt;
  return folder;
}

// The engine library's path from the registry, or empty; sets the folder as read.
std::string FindLibrary() {
  const settings::IniFile registry = settings::IniFile::load(RegistryPath());
  std::string library;
  if (std::optional<std::string> folder = ReadFolder(registry, kSharedKey, kSharedValue)) {
    SetFolder(*folder);
    if (folder->size() < kFolderLimit) {
      std::string copy = *folder;
      // The root folder keeps its only separator.
      if (copy.size() > 1 && copy.back() == '/') {
        copy.pop_back();
        WriteNeroApiPath(copy);
      }
      library = copy + "/" + kEngineLibraryName;
    }
  }
  if (NeroApiFolder().empty()) {
    if (std::optional<std::string> folder = ReadFolder(registry, kAppPathKey, kAppPathValue)) {
      SetFolder(*folder);
      if (folder->size() < kFolderLimit) library = *folder + "/" + kEngineLibraryName;
      WriteNeroApiPath(*folder);
    }
  }
  return library;
}

// Puts the engine folder in front of the process's search path unless it is there already. dlopen
// never consults PATH (the library is opened by its full path), so this changes nothing for
// loading; it stays because the binding has always published the engine folder this way.
void PrefixSearchPath(const std::string& folder) {
  const char* path = std::getenv("PATH");
  if (PathListContains(path, folder)) return;
  // An unset or empty PATH gets no empty entry, which would mean the current folder.
  const std::string updated = path != nullptr && *path != '\0' ? folder + ":" + path : folder;
  setenv("PATH", updated.c_str(), 1);
}

void SetLoadProblem(std::string problem) {
  if (!problem.empty()) WriteTraceLog("Disc engine not loaded: " + problem);
  std::lock_guard lock(g_folderLock);
  g_loadProblem = std::move(problem);
}

// The library loaded, or null with the reason kept.
void* OpenLibrary(const std::string& library) {
  if (library.empty()) {
    SetLoadProblem("no usable engine folder in " + RegistryPath().string());
    return nullptr;
  }
  if (std::string problem = LibraryFileProblem(library); !problem.empty()) {
    SetLoadProblem(std::move(problem));
    return nullptr;
  }
  void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = dlerror();
    SetLoadProblem(error != nullptr ? error : library + ": cannot be loaded");
  }
  return module;
}

}  // namespace

bool PathListContains(const char* list, const std::string& folder) {
  if (list == nullptr) return false;
  std::string_view rest(list);
  while (true) {
    const std::size_t end = rest.find(':');
    const std::string_view entry = rest.substr(0, end);
    if (!entry.empty() && SameFolder(entry, folder)) return true;
    if (end == std::string_view::npos) return false;
    rest.remove_prefix(end + 1);
  }
}

std::string NeroApiFolder() {
  std::lock_guard lock(g_folderLock);
  return g_szNeroApiFolder;
}

std::string NeroApiLoadProblem() {
  std::lock_guard lock(g_folderLock);
  return g_loadProblem;
}

int LoadNeroApi() {
  UnloadNeroApi();
  SetFolder({});
  SetLoadProblem({});
  const std::string library = FindLibrary();
  const std::string folder = NeroApiFolder();
  if (!folder.empty()) PrefixSearchPath(folder);
  // The path always names a file in an absolute folder, so dlopen searches nowhere else.
  void* module = OpenLibrary(library);
  if (module == nullptr) return 0;
  g_hNeroApi.store(module);
  if (NeroSetExpectedAPIVersionEx(6, 6, 0, 14, nullptr) == 0) {
    UnloadNeroApi();
    SetLoadProblem(library + ": the engine refused interface version 6.6.0.14");
    return 0;
  }
  return 1;
}

void UnloadNeroApi() {
  if (void* module = g_hNeroApi.exchange(nullptr)) dlclose(module);
}

void* GetNeroApiModule() { return g_hNeroApi.load(); }

int SetNeroApiModule(void* module) {
  g_hNeroApi.store(module);
  return module != nullptr ? 1 : 0;
}

}  // namespace tavix::burn
