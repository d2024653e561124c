#pragma once

#include <QColor>
#include <QImage>
#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "gui/solid_skin.h"
#include "login/login_dialog_tables.h"
#include "net/scoped_kernel_object.h"
#include "support/devsim_fixture.h"

namespace tavix::test {

// Runs Qt events until `done` holds; false at the generous ceiling.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds ceiling = std::chrono::seconds(30)) {
  const auto limit = std::chrono::steady_clock::now() + ceiling;
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Starts the simulator on a loopback port below 10000, which the login window's port
// edit can hold; nothing when no port of a bounded number of tries was free.
inline std::unique_ptr<testsupport::Devsim> startDevsimForLoginWindow(std::vector<std::string> args = {}) {
  static int next = 0;
  const int base = 2000 + static_cast<int>(::getpid() % 4000);
  for (int attempt = 0; attempt < 40; ++attempt) {
    std::vector<std::string> withPort = args;
    withPort.push_back("--listen");
    withPort.push_back("127.0.0.1:" + std::to_string(base + (next++ * 97) % 4000));
    auto devsim = std::make_unique<testsupport::Devsim>(withPort);
    if (devsim->started()) return devsim;
  }
  return nullptr;
}

// The file name of a skin picture named as the windows name it ("BMP\\LOGIN\\x.bmp").
inline std::string skinFile(std::string_view name) {
  std::string file(name.substr(4));
  for (char& c : file) c = c == '\\' ? '/' : c;
  return file;
}

// A distinct colour for the n-th picture.
inline QColor skinColour(int n) { return QColor(QColor::fromHsv((n * 37) % 360, 200, 120 + (n * 13) % 120).rgb()); }

// Writes the login window's whole skin under `programFolder`/BMP in solid colours, one
// colour per picture, and returns each picture's colour by its name.
inline std::vector<std::pair<std::string, QColor>> writeLoginSkin(const std::filesystem::path& programFolder) {
  std::filesystem::create_directories(programFolder / "BMP" / "LOGIN");
  std::vector<std::pair<std::string, QColor>> colours;
  auto add = [&](std::string_view name, int width, int height) {
    const QColor c = skinColour(static_cast<int>(colours.size()));
    colours.push_back({std::string(name), c});
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(c);
    image.save(QString::fromStdString((programFolder / "BMP" / skinFile(name)).string()), "BMP");
  };
  for (auto name : tavix::login::LoginFramePictures) add(name, 20, 20);
  for (auto name : tavix::login::LoginDigitPictures) add(name, 10, 20);
  for (const auto& row : LoginButtonTable)
    for (auto name : {row.normal, row.hover, row.pressed}) add(name, row.rect.width(), row.rect.height());
  for (const auto& row : LoginLabelTable) add(row.picture, row.rect.width(), row.rect.height());
  return colours;
}

// The login window's skin, the shared state, message boxes and nested dialogs replaced
// for the test.
class LoginWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBoxes_ = gui::setMessageBoxService(boxes);
    previousRunner_ = gui::setModalRunner(dialogs);
    app->str_ClientVersion.set("1.0.6.3");
    colours_ = writeLoginSkin(skin.path());
  }
  void TearDown() override {
    gui::setModalRunner(previousRunner_);
    gui::setMessageBoxService(previousBoxes_);
  }

  QColor colourOf(std::string_view name) const {
    for (const auto& [picture, c] : colours_)
      if (picture == name) return c;
    return {};
  }
  void removePicture(std::string_view name) const {
    std::filesystem::remove(skin.path() / "BMP" / skinFile(name));
  }
  std::vector<QString> boxTexts() const { return boxes->texts(); }

  SolidSkin skin;
  ScopedKernelObject app;
  std::shared_ptr<gui::RecordingMessageBoxService> boxes = std::make_shared<gui::RecordingMessageBoxService>();
  std::shared_ptr<gui::ScriptedModalRunner> dialogs = std::make_shared<gui::ScriptedModalRunner>();

 private:
  std::vector<std::pair<std::string, QColor>> colours_;
  std::shared_ptr<gui::MessageBoxService> previousBoxes_;
  std::shared_ptr<gui::ModalRunner> previousRunner_;
};

}  // namespace tavix::test
