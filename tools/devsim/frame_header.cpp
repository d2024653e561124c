/*
 * Builds the two frame-header layouts sent before each live picture. Each layout starts with a
 * flag or mask word whose bits announce which optional fields follow, so a field is written only
 * when its bit is set, and the fields follow in a fixed order. All numbers are written
 * little-endian by putFieldLe, and the title always takes 16 bytes.
 */
#include "frame_header.h"

namespace tavix::devsim {
namespace {

// Writes the lowest `bytes` bytes of value, least significant first: 0x1234 with 2 bytes gives 34
// 12.
void putFieldLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Longer titles are cut to 16 bytes, and shorter ones are padded with NUL bytes.
void putTitle(std::string& out, const std::string& title) {
  std::string field = title.substr(0, 16);
  field.resize(16, '\0');
  out += field;
}

}  // namespace

// Each part is masked to its bit width, so a value out of range wraps instead of spilling into the
// next part. 2024-05-17 13:45:30 packs as (24<<26)|(5<<22)|(17<<17)|(13<<12)|(45<<6)|30.
std::uint32_t packDeviceTime(const DeviceTime& t) {
  return (static_cast<std::uint32_t>(t.year - 2000) & 0x3F) << 26 | (static_cast<std::uint32_t>(t.month) & 0xF) << 22 |
         (static_cast<std::uint32_t>(t.day) & 0x1F) << 17 | (static_cast<std::uint32_t>(t.hour) & 0x1F) << 12 |
         (static_cast<std::uint32_t>(t.minute) & 0x3F) << 6 | (static_cast<std::uint32_t>(t.second) & 0x3F);
}

std::string newFrameHeader(const FrameFields& f, bool lengthCountsHeader) {
  // These bits are always set. Bits 0x0002, 0x0004 and 0x0008 are added only when their fields are
  // present and written below.
  std::uint16_t flags = 0x0020 | 0x0040 | 0x0080 | 0x0100 | 0x2000;
  if (f.motion) flags |= 0x0002;
  if (f.alarm) flags |= 0x0004;
  if (f.videoLoss) flags |= 0x0008;
  std::uint16_t extension = 0x01;
  if (f.retrState) extension |= 0x02;
  if (f.noPicture) extension |= 0x04;
  if (f.backupNotice) extension |= 0x08;
  if (f.cameraState) extension |= 0x10;
  // The channel bytes keep only 4 bits, so channel 16 would show as 0. It is marked with this
  // extension bit instead.
  if (f.shownChannel == 16) extension |= 0x20;

  std::string fieldsText;
  if (f.motion) putFieldLe(fieldsText, *f.motion, 2);
  if (f.alarm) putFieldLe(fieldsText, *f.alarm, 2);
  if (f.videoLoss) putFieldLe(fieldsText, *f.videoLoss, 2);
  putFieldLe(fieldsText, f.timeStamp, 4);
  putFieldLe(fieldsText, packDeviceTime(f.deviceTime), 4);
  putTitle(fieldsText, f.title);
  fieldsText.push_back('\0');
  fieldsText.push_back(static_cast<char>(0x32));
  fieldsText.push_back('\0');
  putFieldLe(fieldsText, extension, 2);
  fieldsText.push_back(static_cast<char>(f.narrow ? 1 : 0));
  if (f.retrState) fieldsText.push_back(static_cast<char>(*f.retrState));
  if (f.cameraState) fieldsText.push_back(static_cast<char>(*f.cameraState));

  // The 8 fixed bytes are the marker, the length, the two channel bytes and the flag word, each 2
  // bytes or 1+1.
  std::uint32_t headerLength = 8 + static_cast<std::uint32_t>(fieldsText.size());
  std::uint32_t length = f.jpegLength + (lengthCountsHeader ? headerLength : 0);
  std::string out;
  putFieldLe(out, 1, 2);
  // The 16-bit field clamps the length. With lengthCountsHeader, a 65500-byte JPEG plus a 60-byte
  // header would be 65560, so 0xFFFF is sent.
  putFieldLe(out, length > 0xFFFF ? 0xFFFF : length, 2);
  out.push_back(static_cast<char>(f.channel & 0x0F));
  out.push_back(static_cast<char>((f.shownChannel & 0x0F) << 4));
  putFieldLe(out, flags, 2);
  return out + fieldsText;
}

// The older layout carries the JPEG length in a full 32-bit field, so it is never clamped. Its
// optional fields follow the mask word in a different order from the newer layout.
std::string oldFrameHeader(const FrameFields& f) {
  std::uint32_t mask = 0x0001 | 0x0002 | 0x0008 | 0x0010 | 0x0020 | 0x0040 | 0x0800 | 0x2000;
  if (f.retrState) mask |= 0x0004;
  if (f.alarm) mask |= 0x0080;
  if (f.motion) mask |= 0x0100;
  if (f.videoLoss) mask |= 0x0200;
  if (f.backupNotice) mask |= 0x0400;
  if (f.noPicture) mask |= 0x1000;

  std::string out;
  putFieldLe(out, mask, 4);
  putFieldLe(out, f.jpegLength, 4);
  putTitle(out, f.title);
  if (f.retrState) putFieldLe(out, *f.retrState, 2);
  out.push_back(static_cast<char>(f.narrow ? 1 : 0));
  out.push_back('\0');
  putFieldLe(out, f.timeStamp, 4);
  out.push_back(static_cast<char>(f.channel));
  if (f.alarm) putFieldLe(out, *f.alarm, 2);
  if (f.motion) putFieldLe(out, *f.motion, 2);
  if (f.videoLoss) putFieldLe(out, *f.videoLoss, 2);
  out.push_back(static_cast<char>(f.shownChannel));
  putFieldLe(out, packDeviceTime(f.deviceTime), 4);
  return out;
}

}  // namespace tavix::devsim
