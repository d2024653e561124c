/*
 * Turns text into bytes in three ways (hex pairs with a separator removed, delimited decimal
 * tokens, twelve-digit MAC text) and formats a number as two digits. Each parser upper-cases its
 * own copy of the text first, so the nibble arithmetic only has to handle 'A' to 'F'. The two hex
 * parsers share PairsToBytes, which reads character pairs from the start of the text.
 */
#include "net/byte_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Each character is passed as unsigned char, so bytes above 127 never reach toupper as negative
// values.
void ToUpper(std::string& text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
}

// 0-9 and A-F give 0 to 15; other characters are not refused and give what the
// character arithmetic gives.
BYTE Nibble(char c) { return static_cast<BYTE>(c >= 'A' ? c - 'A' + 10 : c - '0'); }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Writes min(half the text, output size) bytes. For example, "0A1" into 2 bytes gives count 1 and
// out[0] = 0 << 4 | 10 = 0x0A; the odd '1' is dropped and out[1] is left untouched.
void PairsToBytes(const std::string& text, std::span<BYTE> out) {
  const std::size_t count = std::min(text.size() / 2, out.size());
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<BYTE>(Nibble(text[2 * i]) << 4 | (Nibble(text[2 * i + 1]) & 0x0F));
}

}  // namespace

int HexStringToBytes(std::string text, std::span<BYTE> out, char separator) {
  std::erase(text, separator);
  ToUpper(text);
  // Zeroes only the bytes PairsToBytes is about to write, so bytes past that count keep their
  // earlier contents.
  std::fill_n(out.begin(), std::min(text.size() / 2, out.size()), BYTE{0});
  PairsToBytes(text, out);
  return 1;
}

// Tokens past out.size() still count toward the return value but are not stored.
int SplitStringToBytes(std::string text, std::span<BYTE> out, const std::string& delimiters) {
  std::fill(out.begin(), out.end(), BYTE{0});
  ToUpper(text);
  std::size_t stored = 0;
  bool anyToken = false;
  std::size_t pos = text.find_first_not_of(delimiters);
  while (pos != std::string::npos) {
    const std::size_t end = text.find_first_of(delimiters, pos);
    const std::string token = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    anyToken = true;
    if (stored < out.size()) {
      // Leading digits in decimal, as a C conversion reads them.
      std::uint32_t value = 0;
      std::size_t i = 0;
      while (i < token.size() && (token[i] == ' ' || token[i] == '\t')) ++i;
      // A leading '-' negates in unsigned arithmetic: "-5" gives 0u - 5, whose low byte is 0xFB.
      const bool negative = i < token.size() && token[i] == '-';
      if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
      for (; i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])); ++i)
        value = value * 10 + static_cast<std::uint32_t>(token[i] - '0');
      // Only the low 8 bits are kept, so "300" stores 300 - 256 = 44 (0x2C).
      out[stored++] = static_cast<BYTE>(negative ? 0u - value : value);
    }
    pos = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
  }
  return anyToken ? 1 : 0;
}

// A wrong length returns before anything is written; twelve characters that are not all hex return
// 0 after out has been zeroed.
int ParseMacAddress(std::string text, BYTE* out) {
  if (!out || text.size() != 12) return 0;
  ToUpper(text);
  std::fill_n(out, 6, BYTE{0});
  if (!std::all_of(text.begin(), text.end(), IsHexDigit)) return 0;
  PairsToBytes(text, std::span<BYTE>(out, 6));
  return 1;
}

// The remainder keeps two digits: 2007 gives 7, printed "07"; 1999 gives "99".
std::string FormatTwoDigits(int value) {
  const int v = value % 100;
  char text[16];
  std::snprintf(text, sizeof text, v < 10 ? "0%d" : "%d", v);
  return text;
}
