/*
 * Loads the device control file into per-device command records and links those records to the
 * device-type table. ReadCtrlFile reads the whole file from the program folder and parses it into
 * a local CtrlFileDevices, and it replaces the caller's copy only when parsing succeeds.
 * ParseCtrlFileImage splits the file into filtered, upper-case lines with ReadCtrlLine and handles
 * each line by the last bracketed keyword before it. Command lines go through ParseCtrlCommand and
 * ParseHexByte. BindCtrlFileRecords stores pointers into the record array in DeviceTypeTable rows,
 * and UnbindCtrlFileRecords clears them again.
 */
#include "ptz/ctrl_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"
#include "ptz/device_type_table.h"
#include "res/string_table.h"

using tavix::ptz::CtrlFileDevices;
using tavix::ptz::kCtrlFileMaxBytes;
using tavix::ptz::kCtrlLineMax;
using tavix::ptz::ParseCtrlFileImage;

namespace {

constexpr unsigned kMsgNoServerCommand = 4051;  // "Please input server command!"
constexpr unsigned kMsgUnsupported = 4084;      // "Web Server don't support this command!"
constexpr unsigned kMsgOpenFailed = 4094;       // "Open device control file is failed"

// The parser calls this once for each offending line, so a file with many bad lines shows that
// many message boxes.
void ShowMessage(unsigned id) { tavix::platform::showMessageBox(tavix::res::LoadStringText(id)); }

// Only ASCII letters are changed, which lets file lines compare directly against the upper-case
// keyword table.
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // A non-hex character counts as 0 and does not stop the parse: "G1" gives 0x01.
  return 0;
}

// Only an exact match of the whole line counts, so "[CH1] ;note" or a trailing blank makes the
// keyword unknown. The index returned is the table position named by the kCtrlKey constants.
std::optional<std::size_t> FindKeyword(std::string_view line) {
  const auto it = std::find(CtrlFileKeywordTable.begin(), CtrlFileKeywordTable.end(), line);
  if (it == CtrlFileKeywordTable.end()) return std::nullopt;
  return static_cast<std::size_t>(it - CtrlFileKeywordTable.begin());
}

// The leading decimal digits of a line after blanks; 0 when there are none. The value
// stops growing at `limit`.
DWORD LeadingDecimal(std::string_view line, DWORD limit) {
  // For an all-blank line this is npos, the loop never runs, and the result is 0.
  std::size_t p = line.find_first_not_of(' ');
  DWORD value = 0;
  for (; p < line.size() && line[p] >= '0' && line[p] <= '9'; ++p) {
    // The value is capped at each step, so it never exceeds limit*10+9 and cannot overflow. For
    // example, "999" with limit 256 goes 9, 99, then 256.
    value = std::min<DWORD>(limit, value * 10 + static_cast<DWORD>(line[p] - '0'));
  }
  return value;
}

// The low byte of the line's leading decimal number.
BYTE LeadingDecimalLowByte(std::string_view line) {
  std::size_t p = line.find_first_not_of(' ');
  unsigned value = 0;
  for (; p < line.size() && line[p] >= '0' && line[p] <= '9'; ++p) {
    // Only the low 8 bits are kept at each step. For example, "300" goes 3, 30, then 300 & 0xFF =
    // 44.
    value = (value * 10 + static_cast<unsigned>(line[p] - '0')) & 0xFF;
  }
  return static_cast<BYTE>(value);
}

// "%d = 0xhh": parameter byte d (0 to 9) of the record gets hh.
void ParseParameterLine(CtrlFileDeviceRecord& record, std::string_view line) {
  const std::size_t percent = line.find('%');
  // A '%' at the very end of the line leaves the record unchanged.
  if (percent == std::string_view::npos || percent + 1 >= line.size()) return;
  const char digit = line[percent + 1];
  if (digit < '0' || digit > '9') return;
  // Lines are upper case, so a "0x" prefix in the file appears here as "0X".
  const std::size_t x = line.find('X', percent + 1);
  if (x == std::string_view::npos) return;
  // The digit 0 to 9 always indexes inside the 16-byte parameter array.
  record.parameters[static_cast<std::size_t>(digit - '0')] = ParseHexByte(line.substr(x + 1));
}

void FillCommand(CtrlFileDeviceRecord& record, CtrlFileCommand& command, std::string_view line) {
  // The owner is set before parsing, so even a slot whose line fails still points to its record.
  command.owner = &record;
  ParseCtrlCommand(command, line);
}

std::string CtrlFilePath() { return (tavix::platform::programFolder() / "CtrlFile.ini").string(); }

// The whole file, or nothing when it cannot be read or is larger than the loader takes.
std::optional<std::string> ReadFileImage(const std::string& path) {
  tavix::platform::RegularFile file(path);
  // The size is checked before anything is read, so an oversized file is never loaded into memory.
  if (!file.isOpen() || file.size() > kCtrlFileMaxBytes) return std::nullopt;
  return file.readRest(static_cast<std::size_t>(file.size()));
}

}  // namespace

std::size_t ReadCtrlLine(std::string_view source, std::string& line) {
  line.clear();
  std::size_t taken = 0;
  while (taken < source.size()) {
    const char c = source[taken++];
    if (c == '\n') break;
    const auto u = static_cast<unsigned char>(c);
    // Carriage returns, tabs and other control bytes are dropped. Characters past kCtrlLineMax are
    // still consumed, so the next call starts after this line feed.
    if (u >= 0x20 && u <= 0x7E && line.size() < kCtrlLineMax) line.push_back(ToUpper(c));
  }
  return taken;
}

BYTE ParseHexByte(std::string_view text) {
  unsigned value = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    // A missing second character still shifts the value: "5" gives 0x50, while "%2" gives 0x02
    // because '%' counts as 0.
    value = (value << 4) + static_cast<unsigned>(i < text.size() ? HexDigit(text[i]) : 0);
  }
  return static_cast<BYTE>(value);
}

void ParseCtrlCommand(CtrlFileCommand& command, std::string_view line) {
  // The slot is reset first so nothing from an earlier parse survives a failed line.
  command.placeholderMask.reset();
  command.bytes.clear();
  command.count = 0;
  std::size_t x = line.find('X');
  if (x == std::string_view::npos) {
    ShowMessage(kMsgNoServerCommand);
    return;
  }
  // The two hex characters after the first X give the byte count. For example, "0X02,0XA0,0X%2"
  // has count 2.
  command.count = ParseHexByte(line.substr(x + 1));
  // The bytes are zero-filled, so if the line runs out of X's early, the remaining bytes stay 0
  // while count keeps its parsed value.
  command.bytes.assign(command.count, 0);
  for (std::size_t i = 0; i < command.count; ++i) {
    x = line.find('X', x + 1);
    if (x == std::string_view::npos) {
      ShowMessage(kMsgNoServerCommand);
      return;
    }
    const std::string_view hex = line.substr(x + 1);
    // In the example, the second byte "%2" sets mask bit 1 and stores 0x02.
    if (!hex.empty() && hex.front() == '%') command.placeholderMask.set(i);
    command.bytes[i] = ParseHexByte(hex);
  }
}

namespace tavix::ptz {

int ParseCtrlFileImage(std::string_view image, CtrlFileDevices& devices) {
  // The output is reset before the size check, so a 0 return still leaves it empty.
  devices = CtrlFileDevices{};
  if (image.size() > kCtrlFileMaxBytes) return 0;
  std::optional<std::size_t> keyword;
  CtrlFileDeviceRecord* record = nullptr;
  DWORD nextRecord = 0;
  std::string line;
  line.reserve(kCtrlLineMax);
  std::size_t pos = 0;
  while (pos < image.size()) {
    pos += ReadCtrlLine(image.substr(pos), line);
    // Blank lines and ';' comments leave the current keyword unchanged.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // An unknown bracket line clears the keyword, so every line after it shows the unsupported
      // message until a known keyword appears.
      keyword = FindKeyword(line);
      continue;
    }
    if (!keyword) {
      ShowMessage(kMsgUnsupported);
      continue;
    }
    const std::size_t k = *keyword;
    if (k == kCtrlKeyDeviceNumber) {
      devices.count = LeadingDecimal(line, kCtrlFileMaxDevices);
      // A second [DEVICE NUMBER] section discards the records read so far and starts naming again
      // from record 0.
      devices.records = std::make_unique<CtrlFileDeviceRecord[]>(devices.count);
      // Lines before the first name fill the first record, which that name then names.
      record = devices.count > 0 ? &devices.records[0] : nullptr;
      nextRecord = 0;
    } else if (k == kCtrlKeyDeviceName) {
      // A name beyond the announced count selects no record, so its lines go nowhere.
      record = nextRecord < devices.count ? &devices.records[nextRecord++] : nullptr;
      if (record) {
        record->name.fill('\0');
        const std::size_t n = std::min(line.size(), kCtrlDeviceNameSize - 1);
        std::copy_n(line.begin(), n, record->name.begin());
      }
    } else if (k == kCtrlKeyEof) {
      // Other lines under [EOF] are ignored.
      if (line == "END") return 1;
    } else if (!record) {
      // Before the device number, and after a name beyond its count, there is no record.
    } else if (k >= kCtrlKeyFirstCommand && k <= kCtrlKeyLastCommand) {
      // Keyword k fills slot k - 2. For example, "[CH1]" at index 2 fills keys[0].
      FillCommand(*record, record->keys[k - kCtrlKeyFirstCommand], line);
    } else if (k == kCtrlKeyPower) {
      FillCommand(*record, record->power, line);
    } else if (k == kCtrlKeyParameter) {
      ParseParameterLine(*record, line);
    } else if (k == kCtrlKeyDisplay) {
      record->display = LeadingDecimalLowByte(line);
    }
  }
  // A file without its end mark keeps what it held.
  return 1;
}

int ReadCtrlFile(CtrlFileDevices& devices) {
  const std::optional<std::string> image = ReadFileImage(CtrlFilePath());
  CtrlFileDevices read;
  // The parse goes into a local object so that a failure leaves the caller's devices untouched.
  if (!image || !ParseCtrlFileImage(*image, read)) {
    ShowMessage(kMsgOpenFailed);
    return 0;
  }
  devices = std::move(read);
  return 1;
}

// The rows keep raw pointers into `records`, so the array must outlive the binding or be unbound
// before it is released.
void BindCtrlFileRecords(std::span<CtrlFileDeviceRecord> records) {
  for (DeviceTypeRow& row : DeviceTypeTable) {
    row.lp_CommandRecord = nullptr;
    for (CtrlFileDeviceRecord& record : records) {
      // File names are upper case after ReadCtrlLine, so they match the upper-case table names.
      // When two records share a name, the first one wins.
      if (record.deviceName() == row.name) {
        row.lp_CommandRecord = &record;
        break;
      }
    }
  }
}

void UnbindCtrlFileRecords() {
  for (DeviceTypeRow& row : DeviceTypeTable) row.lp_CommandRecord = nullptr;
}

}  // namespace tavix::ptz
