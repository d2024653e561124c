/*
 * Reads a recording file whole and checks it field by field, filling an LmrFile with the header,
 * the index entries and the frame records, or stopping at the first failed check, which it names
 * in `error`. The fixed 90-byte header is checked first. The count in the last four bytes then
 * locates an index of eight-byte entries, and frame records are walked from offset 90 up to that
 * index. Last, the frames are compared with the index, with the header's frame count and times,
 * and with their own sequence numbers.
 */
#include "stream/lmr_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Assembles `bytes` little-endian bytes from the highest down, so 0x4E at `at` followed by 0x51
// gives 0x514E.
DWORD Le(const std::vector<BYTE>& b, std::size_t at, int bytes) {
  DWORD v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

std::string CheckHeader(const std::vector<BYTE>& b) {
  // Ninety bytes cover the 88-byte header that the length field names plus a two-byte end mark. An
  // empty string means every check passed.
  if (b.size() < 90) return "shorter than the header";
  if (Le(b, 0, 2) != 0x514E) return "header magic";
  if (Le(b, 2, 2) != 88) return "header length";
  if (std::memcmp(&b[4], "K47R", 4) != 0) return "device text";
  if (Le(b, 56, 2) != 23 || b[58] != 0) return "header version";
  if (b[59] > 1) return "kind";
  if (Le(b, 76, 4) != 2) return "header flags";
  if (Le(b, 80, 4) != 0xFFFFFFFF || Le(b, 84, 4) != 0) return "extension";
  if (Le(b, 88, 2) != 0xFFFF) return "end mark before the first frame";
  return {};
}

// Reads one frame record at `at`; returns its size, or 0 with `error` set.
std::size_t ReadFrame(const std::vector<BYTE>& b, std::size_t at, std::size_t end, LmrFrame& f, std::string& error) {
  // The shortest record, one with a picture, is 31 bytes; a no-picture record has one more byte,
  // checked once the mask says which kind it is.
  if (end - at < 31) return error = "frame record cut short", 0;
  f.offset = static_cast<DWORD>(at);
  f.mask = Le(b, at, 4);
  f.noPicture = (f.mask & 0x800) != 0;
  // Only two masks are accepted, and they differ only in the 0x800 bit that marks a frame without
  // a picture.
  if (f.mask != (f.noPicture ? 0xE00008FFu : 0xE00000FFu)) return error = "frame mask", 0;
  const std::size_t head = f.noPicture ? 32 : 31;
  if (end - at < head) return error = "frame record cut short", 0;
  f.sequence = Le(b, at + 4, 4);
  const DWORD length = Le(b, at + 8, 4);
  f.width = static_cast<WORD>(Le(b, at + 12, 2));
  f.height = static_cast<WORD>(Le(b, at + 14, 2));
  f.timeStamp = Le(b, at + 16, 4);
  f.channel = b[at + 20];
  if (b[at + 22] != 5) return error = "fixed byte 5", 0;
  if (f.noPicture && b[at + 23] != 1) return error = "no-picture byte", 0;
  const std::size_t magicAt = f.noPicture ? 24 : 23;
  if (Le(b, at + magicAt, 2) != 0x514E) return error = "frame magic", 0;
  // The stored offset points at the end mark after the checksum: 29 for a picture frame, whose
  // magic is at 23.
  if (Le(b, at + magicAt + 2, 2) != magicAt + 2 + 4) return error = "end-mark offset", 0;
  unsigned sum = 0;
  // Sums the record's bytes from its start through the magic and the offset, and only the low 16
  // bits are compared.
  for (std::size_t i = 0; i < magicAt + 4; ++i) sum += b[at + i];
  if (Le(b, at + magicAt + 4, 2) != (sum & 0xFFFF)) return error = "check sum", 0;
  if (Le(b, at + magicAt + 6, 2) != 0xFFFF) return error = "frame end mark", 0;
  // head already fits before `end`, so this cannot underflow; a no-picture record may still carry
  // bytes.
  if (length > end - at - head) return error = "frame bytes run past the frames", 0;
  f.bytes.assign(b.begin() + static_cast<long>(at + head), b.begin() + static_cast<long>(at + head + length));
  return head + length;
}

}  // namespace

LmrFile ReadLmr(const std::filesystem::path& path) {
  LmrFile out;
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (out.error = CheckHeader(b); !out.error.empty()) return out;
  std::memcpy(&out.header, b.data(), sizeof out.header);

  // Ninety-four bytes are the 90-byte header plus the count word.
  if (b.size() < 94) return out.error = "no index", out;
  const DWORD count = Le(b, b.size() - 4, 4);
  // Dividing keeps a count near 0xFFFFFFFF from overflowing count * 8.
  if ((b.size() - 94) / 8 < count) return out.error = "index count larger than the file", out;
  const std::size_t indexAt = b.size() - 4 - std::size_t{count} * 8;
  for (DWORD k = 0; k < count; ++k) {
    out.index.push_back(Le(b, indexAt + k * 8, 4));
    // The second word of every index entry must be zero.
    if (Le(b, indexAt + k * 8 + 4, 4) != 0) return out.error = "index entry's second word", out;
  }
  for (std::size_t at = 90; at < indexAt;) {
    LmrFrame f;
    const std::size_t n = ReadFrame(b, at, indexAt, f, out.error);
    // ReadFrame has already set the error.
    if (n == 0) return out;
    out.frames.push_back(std::move(f));
    at += n;
  }
  if (out.frames.size() != count) return out.error = "index count differs from the frames", out;
  if (out.header.dwFrames != count) return out.error = "header frame count differs from the frames", out;
  for (DWORD k = 0; k < count; ++k) {
    if (out.index[k] != out.frames[k].offset) return out.error = "index entry " + std::to_string(k), out;
    // Frames must be numbered from 1 in file order.
    if (out.frames[k].sequence != k + 1) return out.error = "sequence of frame " + std::to_string(k), out;
  }
  if (count > 0 && out.header.dwFirstTime != out.frames.front().timeStamp) return out.error = "first time", out;
  if (count > 0 && out.header.dwLastTime != out.frames.back().timeStamp) return out.error = "last time", out;
  return out;
}
