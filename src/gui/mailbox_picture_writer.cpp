#include "gui/mailbox_picture_writer.h"

#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tavix::gui {

bool PublishPicture(FrameMailbox& mailbox, const VideoPicture& picture, QPoint origin, QSize clip) {
  const int width = std::clamp(clip.width(), 0, picture.width);
  const int height = std::clamp(clip.height(), 0, picture.height);
  VideoFrame& slot = mailbox.writeSlot();
  if (slot.image.width() != width || slot.image.height() != height || slot.image.format() != QImage::Format_BGR888)
    slot.image = QImage(width, height, QImage::Format_BGR888);
  const auto rowBytes = static_cast<std::size_t>(picture.width) * 3;
  // The picture's top line is its last buffer row.
  for (int y = 0; y < height; ++y)
    std::memcpy(slot.image.scanLine(y), picture.rows + (picture.height - 1 - y) * rowBytes,
                static_cast<std::size_t>(width) * 3);
  slot.origin = origin;
  slot.fullScreen = picture.fullScreen;
  return mailbox.publish();
}

}  // namespace tavix::gui
