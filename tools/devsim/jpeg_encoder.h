#pragma once

#include <string>
#include <vector>

namespace tavix::devsim {

// JPEG encoding with libjpeg-turbo. The device's pictures carry no JFIF segment: the
// quantisation table follows the start marker (FF D8 FF DB), so that segment is removed.
class JpegEncoder {
 public:
  JpegEncoder();
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // `rgb` holds width * height * 3 bytes, top row first; empty on failure.
  std::string encode(const std::vector<unsigned char>& rgb, int width, int height, int quality);

 private:
  void* handle_;
};

// Removes an APP0 (JFIF) segment that directly follows the start marker.
std::string stripJfifSegment(std::string jpeg);

}  // namespace tavix::devsim
