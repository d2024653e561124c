#pragma once

#include <span>
#include <string>

#include "platform/types.h"

// Turns hex text ("00-E0-A1") into bytes, dropping every `separator` first: each pair of
// characters makes one byte, a trailing odd character is ignored, at most out.size()
// bytes are written. Returns 1.
int HexStringToBytes(std::string text, std::span<BYTE> out, char separator);

// Splits text at any of `delimiters` and stores each token's decimal value (its low
// 8 bits) in consecutive bytes, at most out.size() of them, after zeroing the output.
// 1 when there was a token, else 0. "192.168.1.10" with "." gives C0 A8 01 0A.
int SplitStringToBytes(std::string text, std::span<BYTE> out, const std::string& delimiters);

// Twelve hex digits (either case) into 6 bytes; 0 for any other text.
int ParseMacAddress(std::string text, BYTE* out);

// The value modulo 100 as two digits ("07" for 2007).
std::string FormatTwoDigits(int value);
