#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct CtrlFileDeviceRecord;

// The CtrlFile.ini keywords in index order; the loader switches on the index.
constexpr std::size_t kCtrlKeywordCount = 73;
constexpr std::array<std::string_view, kCtrlKeywordCount> CtrlFileKeywordTable = {
    "[DEVICE NUMBER]", "[DEVICE NAME]", "[CH1]", "[CH2]", "[CH3]", "[CH4]", "[CH5]", "[CH6]", "[CH7]",
    "[CH8]", "[CH9]", "[CH10]", "[CH11]", "[CH12]", "[CH13]", "[CH14]", "[CH15]", "[CH16]",
    "[UP_PIP]", "[UP_QUAD]", "[4CUT]", "[9CUT]", "[16CUT]", "[PIP]", "[POP]", "[71013]", "[AUTO]",
    "[ESC]", "[VCR]", "[LIVE]", "[QUAD]", "[FREEZE]", "[ZOOM_IN]", "[ZOOM_OUT]", "[FOCUS_IN]",
    "[FOCUS_OUT]", "[PLUSE]", "[MINUS]", "[REMOTE_RECORD]", "[REBOOT]", "[ESCAPE]", "[SEC_ENTER]",
    "[STOP_RECORD]", "[RECORDING]", "[ZOOM]", "[SELECT]", "[LOCK]", "[SEARCH]", "[ENTER]", "[STOP]",
    "[RECORD]", "[REW]", "[FAST]", "[PAUSE]", "[SLOW]", "[PLAY]", "[JOYSTICK_LEFT]", "[JOYSTICK_UP]",
    "[JOYSTICK_MENU]", "[JOYSTICK_DOWN]", "[JOYSTICK_RIGHT]", "[TURBO]", "[PTZ]", "[ALARM]",
    "[ZOOM_IN_MAX]", "[ZOOM_OUT_MAX]", "[DIGITAL_ZOOM]", "[SET]", "[SEQUENCE]", "[PARAMETER]",
    "[POWER]", "[EOF]", "[DISPLAY]",
};

// Keyword indices the loader treats specially; 2 to 68 are key commands.
constexpr std::size_t kCtrlKeyDeviceNumber = 0;
constexpr std::size_t kCtrlKeyDeviceName = 1;
constexpr std::size_t kCtrlKeyFirstCommand = 2;
constexpr std::size_t kCtrlKeyLastCommand = 68;
constexpr std::size_t kCtrlKeyParameter = 69;
constexpr std::size_t kCtrlKeyPower = 70;
constexpr std::size_t kCtrlKeyEof = 71;
constexpr std::size_t kCtrlKeyDisplay = 72;

// Limits of the format: what a line keeps after filtering, a device name, the command
// slots and parameter bytes of a record.
constexpr std::size_t kCtrlLineMax = 129;
constexpr std::size_t kCtrlDeviceNameSize = 80;
constexpr std::size_t kCtrlCommandSlots = 68;
constexpr std::size_t kCtrlParameterBytes = 16;
// Bounds the loader sets on what a file may ask for.
constexpr DWORD kCtrlFileMaxDevices = 256;
constexpr std::size_t kCtrlFileMaxBytes = 4 * 1024 * 1024;

// Placeholder codes the sender fills in (the hexadecimal digit after "%").
constexpr BYTE CTRL_PLACEHOLDER_RANK = 1;
constexpr BYTE CTRL_PLACEHOLDER_SUM = 2;
constexpr BYTE CTRL_PLACEHOLDER_ESCAPE_FORM = 3;
constexpr BYTE CTRL_PLACEHOLDER_ESCAPE_NEXT = 4;
constexpr BYTE CTRL_PLACEHOLDER_ESCAPE_LAST = 5;
constexpr BYTE CTRL_PLACEHOLDER_SUM_FROM_SECOND = 6;
constexpr BYTE CTRL_PLACEHOLDER_PRESET_FORM = 7;
constexpr BYTE CTRL_PLACEHOLDER_RETR_FORM = 10;
constexpr BYTE CTRL_PLACEHOLDER_BUS_B = 11;
constexpr BYTE CTRL_PLACEHOLDER_BUS_D = 13;

// One command slot: the bytes a key sends, some of them placeholders that hold a
// code in place of a value. An empty slot has count 0.
struct CtrlFileCommand {
  // The record that holds the slot; the sender reads its parameter bytes.
  const CtrlFileDeviceRecord* owner = nullptr;
  // Bit p is set when command byte p is a placeholder (one bit per possible byte).
  std::bitset<256> placeholderMask;
  BYTE count = 0;
  // Exactly count bytes.
  std::vector<BYTE> bytes;

  bool empty() const { return count == 0; }
  BYTE byteAt(std::size_t p) const { return p < bytes.size() ? bytes[p] : 0; }
  bool isPlaceholder(std::size_t p) const { return p < bytes.size() && placeholderMask.test(p); }
};

// One device of the file: its parameters, power command, name, key commands and
// display value.
struct CtrlFileDeviceRecord {
  // Bytes 0 to 9 hold "%0" to "%9" of the file; the others stay 0.
  std::array<BYTE, kCtrlParameterBytes> parameters{};
  CtrlFileCommand power;
  // NUL-terminated, at most 79 characters, upper case as read.
  std::array<char, kCtrlDeviceNameSize> name{};
  // Slot k holds the command of keyword k + 2; slot 67 stays empty.
  std::array<CtrlFileCommand, kCtrlCommandSlots> keys;
  BYTE display = 0;

  std::string_view deviceName() const { return std::string_view(name.data()); }
  // The command of a panel key by its descriptor index, or null past the last slot.
  const CtrlFileCommand* keyCommand(std::size_t index) const { return index < keys.size() ? &keys[index] : nullptr; }
  BYTE parameter(std::size_t number) const { return number < parameters.size() ? parameters[number] : 0; }
};

// A parsed file: the record array and its length.
struct CtrlFileDevices {
  DWORD count = 0;
  std::unique_ptr<CtrlFileDeviceRecord[]> records;
};

// Parses a file image held in memory: 1 when its end mark or its end was reached, 0
// when the image is larger than the loader accepts. Shows the file's messages.
int ParseCtrlFileImage(std::string_view image, CtrlFileDevices& devices);

namespace tavix::ptz {

// Reads CtrlFile.ini from the program folder into `devices`: 1 loaded, 0 failed
// (message shown; `devices` unchanged).
int ReadCtrlFile(CtrlFileDevices& devices);

// Gives each device type the first of the records whose name equals the type's name.
void BindCtrlFileRecords(std::span<CtrlFileDeviceRecord> records);

// Clears every device type's binding to a record.
void UnbindCtrlFileRecords();

}  // namespace tavix::ptz

// Takes one line from the source, line feed included, and returns how many bytes it
// took. The line keeps the bytes 0x20 to 0x7E in upper case, at most kCtrlLineMax.
std::size_t ReadCtrlLine(std::string_view source, std::string& line);

// The value of two hexadecimal characters; a character that is no hexadecimal digit,
// or one missing at the end of the text, adds nothing.
BYTE ParseHexByte(std::string_view text);

// Fills the slot from a command line: a count, then that many bytes, each after an
// "X"; "X%c" makes byte a placeholder with the code c.
void ParseCtrlCommand(CtrlFileCommand& command, std::string_view line);

// Writes the template file: 1 written, 0 failed (message shown).
int WriteCtrlFileTemplate(const std::string& path);
