/*
 * Wraps a libjpeg-turbo compressor that is created with the encoder and destroyed with it. encode
 * compresses RGB pixels and then removes the JFIF segment with stripJfifSegment.
 */
#include "jpeg_encoder.h"

#include <turbojpeg.h>

namespace tavix::devsim {

JpegEncoder::JpegEncoder() : handle_(tjInitCompress()) {}

JpegEncoder::~JpegEncoder() {
  if (handle_) tjDestroy(handle_);
}

// Bytes 4 and 5 hold the big-endian segment length, which counts those two bytes but not the
// marker. A length of 16 erases 18 bytes from offset 2, leaving FF D8 followed directly by the
// next marker. A segment that runs past the end leaves the data unchanged.
std::string stripJfifSegment(std::string jpeg) {
  if (jpeg.size() < 6 || static_cast<unsigned char>(jpeg[2]) != 0xFF || static_cast<unsigned char>(jpeg[3]) != 0xE0) {
    return jpeg;
  }
  std::size_t length = static_cast<unsigned char>(jpeg[4]) * 256u + static_cast<unsigned char>(jpeg[5]);
  if (4 + length > jpeg.size()) return jpeg;
  jpeg.erase(2, 2 + length);
  return jpeg;
}

std::string JpegEncoder::encode(const std::vector<unsigned char>& rgb, int width, int height, int quality) {
  // Returns empty when the compressor could not be created or the pixel count does not match width
  // * height * 3.
  if (!handle_ || rgb.size() != static_cast<std::size_t>(width) * height * 3) return {};
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // A pitch of 0 makes libjpeg-turbo take rows as width * 3 bytes. The output uses 4:2:0 chroma
  // subsampling and the fast DCT.
  if (tjCompress2(static_cast<tjhandle>(handle_), rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420,
                  quality, TJFLAG_FASTDCT) != 0) {
    // The output buffer is freed on failure too.
    tjFree(out);
    return {};
  }
  std::string jpeg(reinterpret_cast<const char*>(out), size);
  tjFree(out);
  return stripJfifSegment(std::move(jpeg));
}

}  // namespace tavix::devsim
