#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"
#include "stream/frame_ring.h"

// One frame of a schedule file as the reader found it.
struct Lm4Frame {
  FrameDescriptor descriptor;
  std::vector<BYTE> bytes;
  DWORD indexOffset = 0;
  DWORD indexKind = 0;
};

// Reads a schedule file: the stream header image, the frames, the index and its count. A file
// whose count, index or frames do not fit in it (an unfinished one ends in frame bytes, which read
// as any count) is refused with `error` saying why; nothing past its bytes is read.
std::vector<Lm4Frame> ReadLm4(std::span<const BYTE> bytes, std::string& error);
std::vector<Lm4Frame> ReadLm4(const std::filesystem::path& path, std::string& error);
