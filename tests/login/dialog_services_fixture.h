/*
 * Gives dialog tests a fixture that swaps in a recording message-box service and a scripted modal
 * runner for each test, then puts the previous ones back on tear-down. Tests read the recorded box
 * texts, look controls up by numeric id, compare texts with the string table and run the event
 * loop until a condition holds. Derived fixtures call this SetUp first and this TearDown last, so
 * the swap brackets their own setup.
 */
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "res/string_table.h"

namespace tavix::test {

// Message boxes recorded and nested dialogs answered by a script, for the whole test.
class DialogServices : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each setter returns what it replaced, which TearDown reinstalls.
    previousBoxes_ = gui::setMessageBoxService(boxes);
    previousRunner_ = gui::setModalRunner(runner);
  }
  void TearDown() override {
    gui::setMessageBoxService(previousBoxes_);
    gui::setModalRunner(previousRunner_);
  }

  // Runs the event loop until `done` holds; false at the ceiling.
  static bool processUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds ceiling = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + ceiling;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      // Each pass handles events for at most 20 ms, then sleeps 2 ms so the wait does not spin.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& t : boxes->texts()) texts.push_back(t.toStdString());
    return texts;
  }
  static std::string text(unsigned id) { return std::string(res::LoadStringText(id)); }

  template <typename T>
  static T* control(QWidget& window, int id) {
    // Controls are found by object name, the id in decimal; a control not named that way gives
    // null.
    return window.findChild<T*>(QString::number(id));
  }

  // Saves the window as it would be seen, for a look at its layout.
  static void savePicture(QWidget& window, const std::string& name) {
    // Nothing is written unless the variable is set.
    if (qEnvironmentVariableIsSet("TAVIX_SAVE_PICTURES")) window.grab().save(QString::fromStdString("/tmp/" + name));
  }

  // Shared so the installed service outlives any single use by the dialog code.
  std::shared_ptr<gui::RecordingMessageBoxService> boxes = std::make_shared<gui::RecordingMessageBoxService>();
  std::shared_ptr<gui::ScriptedModalRunner> runner = std::make_shared<gui::ScriptedModalRunner>();

 private:
  std::shared_ptr<gui::MessageBoxService> previousBoxes_;
  std::shared_ptr<gui::ModalRunner> previousRunner_;
};

}  // namespace tavix::test
