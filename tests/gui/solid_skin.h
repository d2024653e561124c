#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

#include "platform/folders.h"
#include "settings/temp_folder.h"

namespace tavix::test {

// A program folder whose BMP/ holds pictures of one solid colour each, so a grab shows
// which picture a window painted. The real program folder comes back afterwards.
class SolidSkin {
 public:
  SolidSkin() : previous_(platform::programFolder()) {
    std::filesystem::create_directories(folder_.path() / "BMP");
    platform::setProgramFolder(folder_.path());
  }
  ~SolidSkin() { platform::setProgramFolder(previous_); }
  SolidSkin(const SolidSkin&) = delete;
  SolidSkin& operator=(const SolidSkin&) = delete;

  // Writes BMP/<file> of the given size and colour.
  void add(const std::string& file, QColor color, int width = 20, int height = 20) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(QString::fromStdString((folder_.path() / "BMP" / file).string()), "BMP");
  }

  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  std::filesystem::path previous_;
  TempFolder folder_;
};

}  // namespace tavix::test
