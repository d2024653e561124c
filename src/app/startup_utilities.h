#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/types.h"

// Small helpers of the application class for reply texts and byte buffers. Every scan
// and copy stays inside the buffer it is given.

// The reason the last stream ended.
DWORD GetStreamError();

// Copies the value after the first occurrence of `key` up to the next `end` character
// into `output`, zero-terminated. The first character after the key is always taken,
// even when it is `end` itself. Returns the index of that end character in `text`, or
// -1 when the key is absent, no end character follows, or the value does not fit
// `output` (which then holds as much of it as fits).
int ExtractKeyValue(std::string_view text, std::span<char> output, std::string_view key, char end);

// Rewrites a short text in `buffer` (its first `length` bytes) so that only the
// characters of "online-user-num", in order, survive; every other byte becomes '0'.
void MaskOnlineUserText(std::span<char> buffer, std::size_t length);

// Index of the first byte 0xFF, or the length when there is none.
std::size_t FindFirstFF(std::span<const BYTE> bytes);

// Index of the first occurrence of `pattern` that starts before
// bytes.size() - pattern.size(); 0 for none, so a match at the start looks the same.
std::size_t FindStringInBuffer(std::span<const BYTE> bytes, std::span<const BYTE> pattern);

// Checks that the socket interface offers the version asked for (major, minor); 1 when
// it offers exactly that version, else 0.
BOOL StartSockets(unsigned major, unsigned minor);

// 1 + the index of the first run FF D9 FF FF, or 0 when there is none.
std::size_t FindEndMarkerRun(std::span<const BYTE> bytes);
