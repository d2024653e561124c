#include "stream/jpeg_decoder.h"

#include <turbojpeg.h>

#include <limits>

#include "stream/jpeg_scan_check.h"

using tavix::stream::IsSequentialJpeg;

namespace {

// One decompressor per thread, made on first use and kept for the thread's life, so
// decoding a frame allocates nothing of its own. A failed decode can leave the library
// in a state that refuses the next picture, so the decompressor is then made anew.
class Decompressor {
 public:
  ~Decompressor() { Drop(); }
  tjhandle Get() {
    if (!handle_) handle_ = tjInitDecompress();
    return handle_;
  }
  void Drop() {
    if (handle_) tjDestroy(handle_);
    handle_ = nullptr;
  }

 private:
  tjhandle handle_ = nullptr;
};

thread_local Decompressor t_decompressor;

int Failed() {
  t_decompressor.Drop();
  return 0;
}

}  // namespace

int IsJpegFrame(const BYTE* data, std::size_t length) {
  return length >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF && data[3] == 0xDB ? 1 : 0;
}

int DecodeJpegToDib(const BYTE* jpeg, DWORD length, BYTE* picture, std::size_t capacity, WORD* width, WORD* height) {
  if (!jpeg || length == 0) return 0;
  tjhandle handle = t_decompressor.Get();
  if (!handle) return 0;
  int w = 0;
  int h = 0;
  int subsampling = 0;
  int colourspace = 0;
  if (tjDecompressHeader3(handle, jpeg, length, &w, &h, &subsampling, &colourspace) != 0) return Failed();
  if (w <= 0 || h <= 0 || w > std::numeric_limits<WORD>::max() || h > std::numeric_limits<WORD>::max()) return 0;
  *width = static_cast<WORD>(w);
  *height = static_cast<WORD>(h);
  const std::size_t pitch = static_cast<std::size_t>(w) * 3;
  if (pitch * static_cast<std::size_t>(h) > capacity) return 0;
  if (!IsSequentialJpeg(jpeg, length)) return 0;
  // Any warning (a cut-off or damaged picture) counts as a failed decode; the scan limit
  // guards whatever the marker check let through.
  const int flags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(handle, jpeg, length, picture, w, static_cast<int>(pitch), h, TJPF_BGR, flags) != 0) return Failed();
  return 1;
}

namespace tavix::stream {

int DecodeJpegInPlace(const BYTE* jpeg, DWORD length, BYTE* picture, std::size_t capacity, WORD width, WORD height) {
  WORD w = 0;
  WORD h = 0;
  const std::size_t size = std::size_t{width} * height * 3;
  if (size == 0 || size > capacity) return 0;
  tjhandle handle = t_decompressor.Get();
  int jw = 0;
  int jh = 0;
  int subsampling = 0;
  int colourspace = 0;
  if (!jpeg || length == 0 || !handle) return 0;
  if (tjDecompressHeader3(handle, jpeg, length, &jw, &jh, &subsampling, &colourspace) != 0) return Failed();
  if (jw != width || jh != height) return 0;
  return DecodeJpegToDib(jpeg, length, picture, size, &w, &h);
}

}  // namespace tavix::stream
