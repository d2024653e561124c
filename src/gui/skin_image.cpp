#include "gui/skin_image.h"

#include <QByteArray>

#include <optional>
#include <string>

#include "platform/regular_file.h"

#include "skin/skin_path.h"

namespace tavix::gui {
namespace {

// Far above any picture the windows show.
constexpr std::size_t kMostImageFileBytes = 64u << 20;

}  // namespace

QImage LoadImageFile(const std::filesystem::path& path) {
  platform::RegularFile file(path);
  const std::optional<std::string> bytes = file.readRest(kMostImageFileBytes);
  if (!bytes) return {};
  return QImage::fromData(QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size())));
}

QImage LoadSkinImage(std::string_view name) {
  if (name.empty()) return {};
  const auto path = skin::ResolveSkinPath(name);
  QImage image = LoadImageFile(path);
  if (image.isNull()) return {};
  // One pixel format for every picture, so painting never converts.
  return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace tavix::gui
