#include "gui/skin_image.h"

#include <QString>

#include "skin/skin_path.h"

namespace tavix::gui {

QImage LoadSkinImage(std::string_view name) {
  if (name.empty()) return {};
  const auto path = skin::ResolveSkinPath(name);
  QImage image(QString::fromStdString(path.string()));
  if (image.isNull()) return {};
  // One pixel format for every picture, so painting never converts.
  return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace tavix::gui
