#pragma once

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "burn/cd_writer.h"
#include "burn/fake_engine_state.h"
#include "burn/nero_api.h"
#include "settings/ini_file.h"
#include "support/short_temporary_folder.h"

namespace tavix::test {

// One engine call held on its thread, as a drive that takes seconds does, until released or until
// the writer's cancel flag is set (real sleeps under a generous ceiling: the stop request a wait
// gives its worker must not cut this short).
struct HeldEngineCall {
  static inline std::atomic<const char*> at{nullptr};
  static inline std::atomic<bool> holding{false};
  static inline std::atomic<bool> release{false};
  static inline std::atomic<CCDWriter*> writer{nullptr};

  static void Hook(const char* call) {
    const char* wanted = at.load();
    if (wanted == nullptr || std::strcmp(call, wanted) != 0 || !at.compare_exchange_strong(wanted, nullptr)) return;
    holding = true;
    for (int i = 0; i < 60000 && !release; ++i) {
      const CCDWriter* target = writer.load();
      if (target != nullptr && target->m_bCancel.load() != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  static void Reset() {
    at = nullptr;
    holding = false;
    release = false;
    writer = nullptr;
  }
};

// The fake engine in an engine folder that registry.ini in `programFolder` names, with one drive
// holding a blank CD, and the program's disc writer on it, for as long as the object lives. Its
// calls go through HeldEngineCall. The program takes an engine folder of at most 242 characters, so
// the folder is one of its own, short whatever the machine's TMPDIR.
class FakeDiscEngine {
 public:
  explicit FakeDiscEngine(const std::filesystem::path& programFolder) {
    const std::filesystem::path& engineFolder = engineFolder_.path();
    if (engineFolder.empty()) return;
    std::filesystem::copy_file(
        std::filesystem::path(TAVIX_BIN_DIR) / "burn_fakes" / "full" / burn::kEngineLibraryName,
        engineFolder / burn::kEngineLibraryName, std::filesystem::copy_options::overwrite_existing);
    settings::IniFile registry = settings::IniFile::parse("");
    registry.setString(burn::kSharedKey, burn::kSharedValue, engineFolder.string());
    if (!registry.save(programFolder / burn::kRegistryFileName).done()) return;
    // The writer loads the same file, so this handle reaches the state it uses.
    own_ = dlopen((engineFolder / burn::kEngineLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (own_ == nullptr) return;
    state = reinterpret_cast<FakeStateFunction>(dlsym(own_, "FakeState"))();
    state->oldDriveCount = 1;
    state->discMask = burn::kMediaCd;
    state->freeBlocks = 100000;
    state->callHook = HeldEngineCall::Hook;
    HeldEngineCall::Reset();
    writer_ = std::make_unique<CCDWriter>();
    burn::SetProgramCdWriter(writer_.get());
    HeldEngineCall::writer = writer_.get();
  }
  ~FakeDiscEngine() {
    burn::SetProgramCdWriter(nullptr);
    HeldEngineCall::Reset();
    writer_.reset();
    burn::UnloadNeroApi();
    g_pfnCDWriteProgress = nullptr;
    if (own_ != nullptr) dlclose(own_);
  }
  FakeDiscEngine(const FakeDiscEngine&) = delete;
  FakeDiscEngine& operator=(const FakeDiscEngine&) = delete;

  bool ready() const { return state != nullptr && writer_ != nullptr; }

  FakeEngineState* state = nullptr;

 private:
  ShortTemporaryFolder engineFolder_{242, 0};
  void* own_ = nullptr;
  std::unique_ptr<CCDWriter> writer_;
};

}  // namespace tavix::test
