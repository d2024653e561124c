#pragma once

#include <cstddef>

#include "platform/types.h"

namespace tavix::sections {

// The sections by their option number in the section transfer, and the local image-size block,
// which is never exchanged with the device.
enum class SectionId : BYTE {
  Inf = 0,
  Ip = 1,
  Secure = 2,
  Dns = 3,
  Smtp = 4,
  Ftp = 5,
  Pppoe = 6,
  System = 7,
  Sntp = 8,
  Img = 9,
  Rs485 = 10,
  Alarm = 11,
  Online = 12,
  DvrLive = 13,
  DvrOsd = 14,
  DvrRec = 15,
  Peri = 16,
  ImageSize = 18,
};

inline constexpr std::size_t kImageSizeBlockBytes = 16;

// The section's size in bytes, from the transfer's option table; 0 for an id that names none.
std::size_t SectionSize(SectionId id);

}  // namespace tavix::sections
