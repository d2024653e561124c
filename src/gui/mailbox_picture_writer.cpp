#include "gui/mailbox_picture_writer.h"

#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "resize/fast_path_level.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tavix::gui {
namespace {

// Three-byte blue-green-red pixels to the window's native 32-bit pixels (blue, green, red, 0xFF in
// memory), which it paints with a plain copy.
void ExpandRow(const BYTE* from, std::uint32_t* to, int begin, int width) {
  for (int x = begin; x < width; ++x)
    to[x] = 0xFF000000u | static_cast<std::uint32_t>(from[3 * x + 2]) << 16 |
            static_cast<std::uint32_t>(from[3 * x + 1]) << 8 | from[3 * x];
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step from a 16-byte load, which stays inside the row while two more pixels follow.
[[gnu::target("ssse3")]] void ExpandRowSsse3(const BYTE* from, std::uint32_t* to, int width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 6 <= width; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
  }
  ExpandRow(from, to, x, width);
}
#endif

using RowExpander = void (*)(const BYTE* from, std::uint32_t* to, int width);

RowExpander ChooseExpander() {
#if defined(__x86_64__) || defined(__i386__)
  if (tavix::resize::ActiveFastPathLevel() != tavix::resize::FastPathLevel::kScalar) return ExpandRowSsse3;
#endif
  return [](const BYTE* from, std::uint32_t* to, int width) { ExpandRow(from, to, 0, width); };
}

}  // namespace

bool PublishPicture(FrameMailbox& mailbox, const VideoPicture& picture, QPoint origin, QSize clip) {
  const int width = std::clamp(clip.width(), 0, picture.width);
  const int height = std::clamp(clip.height(), 0, picture.height);
  VideoFrame& slot = mailbox.writeSlot();
  if (slot.image.width() != width || slot.image.height() != height || slot.image.format() != QImage::Format_RGB32)
    slot.image = QImage(width, height, QImage::Format_RGB32);
  const RowExpander expand = ChooseExpander();
  const auto rowBytes = static_cast<std::size_t>(picture.width) * 3;
  // The picture's top line is its last buffer row.
  for (int y = 0; y < height; ++y)
    expand(picture.rows + (picture.height - 1 - y) * rowBytes, reinterpret_cast<std::uint32_t*>(slot.image.scanLine(y)),
           width);
  slot.origin = origin;
  slot.fullScreen = picture.fullScreen;
  return mailbox.publish();
}

}  // namespace tavix::gui
