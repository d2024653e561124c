#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "burn/nero_api.h"
#include "fake_engine_state.h"
#include "platform/folders.h"
#include "settings/ini_file.h"

namespace tavix::burn::test {

// A program folder of its own (for registry.ini) and an engine folder beside it, both removed
// afterwards; the engine is unloaded and the search path restored.
class EngineFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavix_burn_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    programFolder_ = root_ / "program";
    engineFolder_ = root_ / "engine";
    std::filesystem::create_directories(programFolder_);
    std::filesystem::create_directories(engineFolder_);
    previousProgram_ = platform::programFolder();
    platform::setProgramFolder(programFolder_);
    const char* path = std::getenv("PATH");
    previousPath_ = path != nullptr ? path : "";
  }
  void TearDown() override {
    UnloadNeroApi();
    setenv("PATH", previousPath_.c_str(), 1);
    platform::setProgramFolder(previousProgram_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Puts a built engine (a fake variant, or our plugin) into the engine folder.
  void InstallEngine(const std::filesystem::path& library) {
    std::filesystem::copy_file(library, engineFolder_ / kEngineLibraryName,
                               std::filesystem::copy_options::overwrite_existing);
  }
  static std::filesystem::path Fake(const char* variant) {
    return std::filesystem::path(TAVIX_BIN_DIR) / "burn_fakes" / variant / kEngineLibraryName;
  }

  void SetRegistry(const char* key, const char* value, const std::string& text) {
    settings::IniFile registry = settings::IniFile::load(RegistryFile());
    registry.setString(key, value, text);
    ASSERT_TRUE(registry.save(RegistryFile()).done());
  }
  std::filesystem::path RegistryFile() const { return programFolder_ / kRegistryFileName; }

  // Installs and loads a fake variant through the registry; its state, or null.
  FakeEngineState* LoadFake(const char* variant) {
    InstallEngine(Fake(variant));
    SetRegistry(kSharedKey, kSharedValue, engineFolder_.string());
    if (LoadNeroApi() != 1) return nullptr;
    auto state = reinterpret_cast<FakeStateFunction>(dlsym(GetNeroApiModule(), "FakeState"));
    return state != nullptr ? state() : nullptr;
  }

  std::filesystem::path root_;
  std::filesystem::path programFolder_;
  std::filesystem::path engineFolder_;

 private:
  std::filesystem::path previousProgram_;
  std::string previousPath_;
};

}  // namespace tavix::burn::test
