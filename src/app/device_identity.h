#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "net/device_model.h"
#include "platform/types.h"

// Model predicates on the logged-in device's Product-ID (g_lpApp->str_ProductID).
BOOL IsDvrModel();
BOOL IsK47RModel();
BOOL IsP20TModel();
BOOL IsH6NFamily();

// MULTICH of the device information reply.
BYTE IsMultiChannel();

// 1 when dw_Capability shares a bit with the mask, else 0.
int HasCapability(DWORD mask);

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
