#pragma once

#include <dlfcn.h>

#include <atomic>

namespace tavix::burn {

// The loaded engine library, or null. Changed only by loading and unloading.
extern std::atomic<void*> g_hNeroApi;

// The export of that name in the loaded engine, looked up anew on every call, or null.
template <typename Fn>
Fn EngineExport(const char* name) {
  void* module = g_hNeroApi.load();
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(dlsym(module, name));
}

}  // namespace tavix::burn
