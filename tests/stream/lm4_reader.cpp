/*
 * Parses a schedule file from its end backwards: the last word is the frame count, an index of
 * that many two-word entries sits just before it, and the frames lie between the stream header
 * image and the index. Each frame is a descriptor followed by its dwLength bytes, and the first
 * word of each index entry must equal the offset of that frame's descriptor. Reading stops at the
 * first mismatch with `error` set and returns the frames read so far.
 */
#include "stream/lm4_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "stream/recorder_handoff.h"

namespace {

constexpr std::size_t kHeaderImageSize = sizeof(tavix::stream::StreamHeaderImage);
constexpr std::size_t kCountSize = sizeof(DWORD);
constexpr std::size_t kIndexEntrySize = 2 * sizeof(DWORD);

// memcpy reads the word at any alignment, in the machine's byte order.
DWORD Lm4WordAt(std::span<const BYTE> b, std::size_t at) {
  DWORD v = 0;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

}  // namespace

std::vector<Lm4Frame> ReadLm4(std::span<const BYTE> b, std::string& error) {
  std::vector<Lm4Frame> frames;
  if (b.size() < kHeaderImageSize + kCountSize)
    return error = "too short for the header image and the count: " + std::to_string(b.size()) + " bytes", frames;
  const DWORD count = Lm4WordAt(b, b.size() - kCountSize);
  // Dividing instead of multiplying keeps a count such as 0xFFFFFFFF from overflowing count *
  // kIndexEntrySize.
  if (count > (b.size() - kHeaderImageSize - kCountSize) / kIndexEntrySize)
    return error = "an index of " + std::to_string(count) + " entries does not fit in " + std::to_string(b.size()) +
                   " bytes",
           frames;
  const std::size_t indexAt = b.size() - kCountSize - std::size_t{count} * kIndexEntrySize;
  std::size_t at = kHeaderImageSize;
  for (DWORD k = 0; k < count; ++k) {
    const std::string frame = "frame " + std::to_string(k);
    Lm4Frame f;
    // at never passes indexAt, so this subtraction cannot wrap.
    if (indexAt - at < sizeof f.descriptor) return error = frame + "'s descriptor runs into the index", frames;
    std::memcpy(&f.descriptor, b.data() + at, sizeof f.descriptor);
    f.indexOffset = Lm4WordAt(b, indexAt + k * kIndexEntrySize);
    f.indexKind = Lm4WordAt(b, indexAt + k * kIndexEntrySize + sizeof(DWORD));
    if (f.indexOffset != at) return error = "index entry " + std::to_string(k) + " points elsewhere", frames;
    at += sizeof f.descriptor;
    if (f.descriptor.dwLength > indexAt - at) return error = frame + "'s bytes run into the index", frames;
    const std::span<const BYTE> bytes = b.subspan(at, f.descriptor.dwLength);
    f.bytes.assign(bytes.begin(), bytes.end());
    at += f.descriptor.dwLength;
    frames.push_back(std::move(f));
  }
  // Leftover bytes set the error, but the frames already read are still returned.
  if (at != indexAt) error = "bytes between the frames and the index";
  return frames;
}

std::vector<Lm4Frame> ReadLm4(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ReadLm4(b, error);
}
