#include "gui/device_pixel_picture.h"

#include <QPainter>
#include <QTransform>

#include <array>
#include <cmath>
#include <cstddef>

namespace tavix::gui {
namespace {

// A window repaints the same pictures at the same sizes many times a second (the video
// area lies over the background): the resized parts of the last few are kept.
struct ResizedPart {
  qint64 key = 0;
  QRect source;
  QSize size;
  QImage image;
};

constexpr std::size_t kKeptParts = 48;

struct ResizedParts {
  std::array<ResizedPart, kKeptParts> parts;
  std::size_t next = 0;
};

QImage ResizedPartOf(const QImage& picture, const QRect& source, QSize size) {
  thread_local ResizedParts kept;
  const qint64 key = picture.cacheKey();
  for (const ResizedPart& part : kept.parts)
    if (!part.image.isNull() && part.key == key && part.source == source && part.size == size) return part.image;
  // Nearest pixel, from the part's own pixels only.
  QImage image = picture.copy(source).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  image.setDevicePixelRatio(1.0);
  kept.parts[kept.next] = {key, source, size, image};
  kept.next = (kept.next + 1) % kKeptParts;
  return image;
}

bool IsWholePixelShift(const QTransform& transform) {
  return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
         transform.dy() == std::floor(transform.dy());
}

}  // namespace

QRect DevicePixelsOf(const QPainter& painter, const QRect& area) {
  const QRectF covered = painter.deviceTransform().mapRect(QRectF(area));
  const int left = qRound(covered.left());
  const int top = qRound(covered.top());
  return {left, top, qRound(covered.right()) - left, qRound(covered.bottom()) - top};
}

void DrawPictureOnPixels(QPainter& painter, const QRect& target, const QImage& picture, const QRect& source) {
  const QRect part = source & picture.rect();
  if (picture.isNull() || part.isEmpty() || target.isEmpty()) return;
  const QTransform toDevice = painter.deviceTransform();
  if (IsWholePixelShift(toDevice) && target.size() == part.size() && picture.devicePixelRatio() == 1.0) {
    painter.drawImage(target.topLeft(), picture, part);
    return;
  }
  const QRect pixels = DevicePixelsOf(painter, target);
  if (pixels.isEmpty()) return;
  const QImage resized = ResizedPartOf(picture, part, pixels.size());
  painter.save();
  // A world transform under which the painter's whole transform is a shift by whole device
  // pixels, so the resized part lands on the pixels it was made for.
  painter.setWorldTransform(QTransform::fromTranslate(pixels.x(), pixels.y()) * toDevice.inverted() *
                            painter.worldTransform());
  painter.drawImage(QPoint(0, 0), resized);
  painter.restore();
}

void DrawPictureOnPixels(QPainter& painter, const QRect& target, const QImage& picture) {
  DrawPictureOnPixels(painter, target, picture, picture.rect());
}

}  // namespace tavix::gui
