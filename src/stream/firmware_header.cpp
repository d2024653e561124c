/*
 * Splits the first 100 bytes of a firmware head into three ';'-closed fields. It then checks the
 * maker and model and compares the version, padded to four characters, against the device's
 * version. The path overload reads those bytes and hands them to the span overload.
 */
#include "stream/firmware_header.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "platform/regular_file.h"

namespace tavix::stream {

namespace {

constexpr std::size_t kHeadLength = 100;
constexpr std::size_t kVersionLength = 4;
constexpr std::string_view kMaker = "Norvane";
constexpr std::string_view kModel = "QN519V";

// The version characters in order, missing ones counting as 0.
std::array<char, kVersionLength> versionKey(std::string_view version) {
  std::array<char, kVersionLength> key{};
  std::copy_n(version.begin(), std::min(version.size(), kVersionLength), key.begin());
  return key;
}

}  // namespace

int CheckFirmwareHeader(std::span<const BYTE> head, std::string_view deviceVersion, DWORD& headerLength) {
  // Only the first 100 bytes are searched, so a ';' further on counts as missing.
  const std::string_view text(reinterpret_cast<const char*>(head.data()), std::min(head.size(), kHeadLength));
  std::array<std::string_view, 3> fields;
  std::size_t pos = 0;
  for (auto& field : fields) {
    const std::size_t end = text.find(';', pos);
    if (end == std::string_view::npos) return -1;
    field = text.substr(pos, end - pos);
    pos = end + 1;
  }
  if (fields[0] != kMaker || fields[1] != kModel) return -1;
  // The arrays compare character by character, and a missing character counts as 0. So "12" loses
  // to "120", and an equal version gives -2.
  if (!(versionKey(fields[2]) > versionKey(deviceVersion))) return -2;
  // pos lies just past the third ';': fields of 7, 6 and 4 characters give 7 + 6 + 4 + 3 = 20.
  headerLength = static_cast<DWORD>(pos);
  return 0;
}

int CheckFirmwareHeader(const std::filesystem::path& file, std::string_view deviceVersion, DWORD& headerLength) {
  tavix::platform::RegularFile in(file);
  std::array<BYTE, kHeadLength> head{};
  const std::optional<std::size_t> got = in.readUpTo(std::as_writable_bytes(std::span(head)));
  // A file shorter than 100 bytes still passes on what was read; only a failed read ends here.
  if (!got) return -1;
  return CheckFirmwareHeader(std::span<const BYTE>(head.data(), *got), deviceVersion, headerLength);
}

}  // namespace tavix::stream
