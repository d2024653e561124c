#include "gui/mailbox_picture_writer.h"

#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "gui/nearest_zoom_map.h"
#include "gui/opaque_row_shuffle.h"
#include "platform/picture_memory.h"
#include "resize/fast_path_level.h"
#include "resize/fast_stream_row.h"
#include "resize/resize.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

using tavix::app::VideoPicture;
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

// Destination pixel x takes source pixel columns[x] of a widened row.
void GatherColumns(const std::uint32_t* from, const int* columns, std::uint32_t* to, int width) {
  for (int x = 0; x < width; ++x) to[x] = from[columns[x]];
}

RowExpander ChooseExpander() {
#if defined(__x86_64__) || defined(__i386__)
  if (tavix::resize::ActiveFastPathLevel() != tavix::resize::FastPathLevel::kScalar) return ExpandRowSsse3;
#endif
  return [](const BYTE* from, std::uint32_t* to, int width) { ExpandRow(from, to, 0, width); };
}

// The full-screen zoom learnt from the resize engine, kept while the sizes stay; the drawing
// thread is the only writer.
struct ZoomState {
  NearestZoomMap map;
  bool learnt = false;
  OpaqueRowShuffle shuffle;
  bool shuffled = false;                  // the map's columns fit the one-step shuffle
  std::vector<std::uint32_t> sourceLine;  // one source row, already 32-bit, when they do not
  std::vector<std::uint32_t> line;        // the zoomed row being repeated
  std::vector<BYTE> fallback;             // the engine's own zoom, when no map could be learnt
};

bool Matches(const NearestZoomMap& map, int width, int height, int zoomWidth, int zoomHeight) {
  return map.sourceWidth == width && map.sourceHeight == height && map.zoomWidth == zoomWidth &&
         map.zoomHeight == zoomHeight;
}

void Learn(ZoomState& state, int width, int height, int zoomWidth, int zoomHeight) {
  state.learnt = LearnNearestZoom(width, height, zoomWidth, zoomHeight, state.map);
  if (!state.learnt) state.map = NearestZoomMap{width, height, zoomWidth, zoomHeight, {}, {}};
  state.shuffled = state.learnt && MakeOpaqueRowShuffle(state.map.columns.data(), zoomWidth, width, state.shuffle);
  state.sourceLine.resize(state.learnt ? static_cast<std::size_t>(width) : 0);
  state.line.resize(state.learnt ? static_cast<std::size_t>(zoomWidth) : 0);
}

// One zoomed row of the source row `from` into state.line.
void ZoomRow(ZoomState& state, const BYTE* from, RowExpander expand) {
  if (state.shuffled && ShuffleOpaqueRow(from, state.shuffle, state.line.data())) return;
  expand(from, state.sourceLine.data(), state.map.sourceWidth);
  GatherColumns(state.sourceLine.data(), state.map.columns.data(), state.line.data(), state.map.zoomWidth);
}

// Writes the top-left width x height of the picture zoomed to zoomWidth x zoomHeight, top down:
// each source row is zoomed once into a row that stays in the cache, then copied to every line
// that repeats it, around the cache when the picture is screen-sized.
void WriteZoomed(const VideoPicture& picture, int zoomWidth, int zoomHeight, QImage& image, int width, int height,
                 RowExpander expand) {
  thread_local ZoomState state;
  if (!Matches(state.map, picture.width, picture.height, zoomWidth, zoomHeight))
    Learn(state, picture.width, picture.height, zoomWidth, zoomHeight);
  const auto rowBytes = static_cast<std::size_t>(picture.width) * 3;
  if (!state.learnt) {
    const auto zoomRowBytes = static_cast<std::size_t>(zoomWidth) * 3;
    state.fallback.resize(zoomRowBytes * static_cast<std::size_t>(zoomHeight));
    vazeZedavu_8u_C3R(picture.rows, {picture.width, picture.height}, picture.width * 3,
                      {0, 0, picture.width, picture.height}, state.fallback.data(), zoomWidth * 3,
                      {zoomWidth, zoomHeight}, static_cast<double>(zoomWidth) / picture.width,
                      static_cast<double>(zoomHeight) / picture.height, kInterNearest);
    for (int y = 0; y < height; ++y)
      expand(state.fallback.data() + (zoomHeight - 1 - y) * zoomRowBytes,
             reinterpret_cast<std::uint32_t*>(image.scanLine(y)), width);
    return;
  }
  std::uint8_t* bits = image.bits();
  const auto step = static_cast<std::size_t>(image.bytesPerLine());
  const auto lineBytes = static_cast<std::size_t>(width) * 4;
  const bool streamed = static_cast<std::int64_t>(step) * height >= tavix::resize::kStreamedBytes;
  const auto* line = reinterpret_cast<const std::uint8_t*>(state.line.data());
  int previous = -1;
  for (int y = 0; y < height; ++y) {
    const int source = state.map.rows[zoomHeight - 1 - y];
    if (source != previous) ZoomRow(state, picture.rows + source * rowBytes, expand);
    previous = source;
    if (streamed)
      tavix::resize::StreamRow(bits + y * step, line, lineBytes);
    else
      std::memcpy(bits + y * step, line, lineBytes);
  }
  if (streamed) tavix::resize::FinishStreamedRows();
}

// Memory for a picture the size of a screen is asked in huge pages (a sweep of it then takes a few
// address translations); the image frees it when its last copy goes, whichever thread holds that.
constexpr qsizetype kHugePageWorth = qsizetype{1} << 20;

QImage MakeImage(int width, int height) {
  const qsizetype lineBytes = qsizetype{width} * 4;
  if (lineBytes * height >= kHugePageWorth) {
    if (std::byte* memory = tavix::platform::allocatePictureMemory(static_cast<std::size_t>(lineBytes * height)))
      return QImage(
          reinterpret_cast<uchar*>(memory), width, height, lineBytes, QImage::Format_RGB32,
          [](void* info) { tavix::platform::freePictureMemory(static_cast<std::byte*>(info)); }, memory);
  }
  return QImage(width, height, QImage::Format_RGB32);
}

// A picture in the slot's reserved memory when it fits there, which keeps the memory
// while any copy of the image lives; else memory of its own.
QImage ImageIn(const std::shared_ptr<tavix::platform::PictureMemory>& memory, int width, int height) {
  const qsizetype lineBytes = qsizetype{width} * 4;
  if (!memory || static_cast<std::size_t>(lineBytes * height) > memory->size()) return MakeImage(width, height);
  auto* keeper = new std::shared_ptr<tavix::platform::PictureMemory>(memory);
  return QImage(
      reinterpret_cast<uchar*>(memory->data()), width, height, lineBytes, QImage::Format_RGB32,
      [](void* info) { delete static_cast<std::shared_ptr<tavix::platform::PictureMemory>*>(info); }, keeper);
}

}  // namespace

bool PublishPicture(FrameMailbox& mailbox, const VideoPicture& picture, QPoint origin, QSize clip) {
  const bool zoomed = picture.zoomWidth > 0 && picture.zoomHeight > 0 &&
                      (picture.zoomWidth != picture.width || picture.zoomHeight != picture.height);
  const int shownWidth = zoomed ? picture.zoomWidth : picture.width;
  const int shownHeight = zoomed ? picture.zoomHeight : picture.height;
  const int width = std::clamp(clip.width(), 0, shownWidth);
  const int height = std::clamp(clip.height(), 0, shownHeight);
  VideoFrame& slot = mailbox.writeSlot();
  if (slot.image.width() != width || slot.image.height() != height || slot.image.format() != QImage::Format_RGB32)
    slot.image = ImageIn(slot.memory, width, height);
  const RowExpander expand = ChooseExpander();
  if (zoomed) {
    WriteZoomed(picture, shownWidth, shownHeight, slot.image, width, height, expand);
  } else {
    const auto rowBytes = static_cast<std::size_t>(picture.width) * 3;
    std::uint8_t* bits = slot.image.bits();
    const auto step = static_cast<std::size_t>(slot.image.bytesPerLine());
    // The picture's top line is its last buffer row.
    for (int y = 0; y < height; ++y)
      expand(picture.rows + (picture.height - 1 - y) * rowBytes, reinterpret_cast<std::uint32_t*>(bits + y * step),
             width);
  }
  slot.origin = origin;
  slot.fullScreen = picture.fullScreen;
  return mailbox.publish();
}

}  // namespace tavix::gui
