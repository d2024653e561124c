/*
 * Gives each test a fresh temporary program folder named after the process id, test suite and
 * test, and records every message-box text in messages. TearDown restores the saved folder,
 * removes the sink and deletes the folder. SetUp must run before WriteCtrlFile, which writes
 * CtrlFile.ini into that folder. If the test left g_lpApp set, TearDown frees the control-file
 * devices before deleting g_lpApp and nulls it, so the next test starts without it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/ctrl_file_devices.h"
#include "app/kernel_object.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "res/string_table.h"

// Runs a test with its own program folder, records the messages shown meanwhile and
// releases the shared state the test created.
class ProgramFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = tavix::platform::programFolder();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("tavix-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    // Clears leftovers from an earlier run with the same name before the folder is recreated.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    tavix::platform::setProgramFolder(folder);
    tavix::platform::setMessageBoxSink([this](std::string_view text) { messages.emplace_back(text); });
  }

  void TearDown() override {
    if (g_lpApp) {
      FreeCtrlFileDevices();
      delete g_lpApp;
      g_lpApp = nullptr;
    }
    tavix::platform::setMessageBoxSink(nullptr);
    tavix::platform::setProgramFolder(savedFolder_);
    std::filesystem::remove_all(folder);
  }

  void WriteCtrlFile(std::string_view text) const {
    // Binary mode writes the text with its line endings exactly as given.
    std::ofstream(folder / "CtrlFile.ini", std::ios::binary) << text;
  }

  // How many of the recorded messages show the string with this id.
  std::size_t Shown(unsigned id) const {
    // Compares each recorded message with the resource text for this id, so the count depends on
    // the string table's contents.
    const std::string_view text = tavix::res::LoadStringText(id);
    std::size_t n = 0;
    for (const auto& m : messages) n += m == text ? 1 : 0;
    return n;
  }

  std::filesystem::path folder;
  std::vector<std::string> messages;

 private:
  std::filesystem::path savedFolder_;
};
