#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

// Capability bits of dw_Capability (from the INF section).
constexpr DWORD CAPABILITY_RETR = 0x1;
constexpr DWORD CAPABILITY_PTZ_CLICK = 0x2;
constexpr DWORD CAPABILITY_DDNS_TARNWOVEN = 0x80;
constexpr DWORD CAPABILITY_DDNS_QUILLMOORWATCH = 0x200;

// Model predicates on the logged-in device's Product-ID (g_lpApp->str_ProductID);
// the overloads with a text answer for that text. Whole texts compare exactly.
BOOL IsDvrModel();
BOOL IsDvrModel(std::string_view productId);
BOOL IsK47RModel();
BOOL IsK47RModel(std::string_view productId);
BOOL IsP20TModel();
BOOL IsP20TModel(std::string_view productId);
BOOL IsH6NFamily();
BOOL IsH6NFamily(std::string_view productId);

// MULTICH of the device information reply.
BYTE IsMultiChannel();

// 1 when dw_Capability shares a bit with the mask, else 0.
int HasCapability(DWORD mask);
int HasCapability(DWORD capability, DWORD mask);

// Four-character firmware versions compared character by character: 2 when the
// reference is greater (the device runs older firmware), 1 when the version is, 0 when
// equal, -1 when either text is not four characters long.
int CompareVersion(std::string_view reference, std::string_view version);

// Keeps the digits of the text (mode 1), or the digits and a leading minus (mode 0);
// any other mode empties it. 0, text unchanged, when it is longer than 255 characters.
int KeepDigits(std::string& text, BYTE mode);

// 1 when the processor reports MMX, else 0.
int HasMmx();

// The peripheral model codes by the position of their PTZ-model list row.
constexpr std::array<BYTE, 11> kPeripheralModelCodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 25};
// The position of the code, 0 when the table lacks it.
BYTE CodeToIndex(BYTE code);
// The code at the position, 0 for a position above 10.
BYTE IndexToCode(BYTE index);

// Splits a two-part string resource ("TURBO_ON$TURBO_OFF") at its first "$" into two
// NUL-terminated parts of at most 49 characters; 1.
constexpr std::size_t kSplitStringSize = 50;
int LoadSplitString(unsigned id, std::array<char, kSplitStringSize>& first, std::array<char, kSplitStringSize>& second);

// 2 when the text holds only digits and dots (an address to use as written), else 1
// (a host name to resolve).
int IsDottedAddress(std::string_view text);
