/*
 * Decodes device bytes as strict UTF-8 with a stateless decoder, and falls back to Latin-1 after
 * any decoding error. The elided form passes the result to QFontMetrics for right-side elision.
 */
#include "gui/device_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace tavix::gui {

QString DeviceText(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(view);
}

QString ElidedDeviceText(std::string_view bytes, const QFontMetrics& metrics, int width) {
  return metrics.elidedText(DeviceText(bytes), Qt::ElideRight, width);
}

}  // namespace tavix::gui
