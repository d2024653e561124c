#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "burn/engine_module.h"
#include "burn/nero_api.h"
#include "platform/folders.h"
#include "settings/ini_file.h"

namespace tavix::burn {

std::atomic<void*> g_hNeroApi{nullptr};

namespace {

// The folder text as read (at most 255 characters); guarded because the download thread may read it.
std::mutex g_folderLock;
std::string g_szNeroApiFolder;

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

bool SameFolder(std::string_view a, std::string_view b) {
  a = WithoutTrailingSlash(a);
  b = WithoutTrailingSlash(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The engine library's path from the registry, or empty; sets the folder as read.
std::string FindLibrary() {
  const settings::IniFile registry = settings::IniFile::load(RegistryPath());
  std::string library;
  if (std::optional<std::string> folder = ReadValue(registry, kSharedKey, kSharedValue)) {
    SetFolder(*folder);
    if (folder->size() < kFolderLimit) {
      std::string copy = *folder;
      if (!copy.empty() && copy.back() == '/') {
        copy.pop_back();
        WriteNeroApiPath(copy);
      }
      library = copy + "/" + kEngineLibraryName;
    }
  }
  if (NeroApiFolder().empty()) {
    if (std::optional<std::string> folder = ReadValue(registry, kAppPathKey, kAppPathValue)) {
      SetFolder(*folder);
      if (folder->size() < kFolderLimit) library = *folder + "/" + kEngineLibraryName;
      WriteNeroApiPath(*folder);
    }
  }
  return library;
}

// Puts the engine folder in front of the process's search path unless it is there already.
void PrefixSearchPath(const std::string& folder) {
  const char* path = std::getenv("PATH");
  if (PathListContains(path, folder)) return;
  const std::string updated = folder + ":" + (path != nullptr ? path : "");
  setenv("PATH", updated.c_str(), 1);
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

int LoadNeroApi() {
  UnloadNeroApi();
  SetFolder({});
  const std::string library = FindLibrary();
  const std::string folder = NeroApiFolder();
  if (!folder.empty()) PrefixSearchPath(folder);
  // The path always names a file in the registry's folder, so dlopen searches nowhere else.
  void* module = library.empty() ? nullptr : dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return 0;
  g_hNeroApi.store(module);
  if (NeroSetExpectedAPIVersionEx(6, 6, 0, 14, nullptr) == 0) {
    UnloadNeroApi();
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
