#pragma once

#include <string_view>

#include "platform/types.h"

// Capability bits of dw_Capability (from the INF section).
constexpr DWORD CAPABILITY_RETR = 0x1;
constexpr DWORD CAPABILITY_PTZ_CLICK = 0x2;
constexpr DWORD CAPABILITY_DDNS_TARNWOVEN = 0x80;
constexpr DWORD CAPABILITY_DDNS_QUILLMOORWATCH = 0x200;

// Model predicates on a device's Product-ID; whole texts compare exactly.
BOOL IsDvrModel(std::string_view productId);
BOOL IsK47RModel(std::string_view productId);
BOOL IsP20TModel(std::string_view productId);
BOOL IsH6NFamily(std::string_view productId);

// 1 when the capability word shares a bit with the mask, else 0.
int HasCapability(DWORD capability, DWORD mask);

// Four-character firmware versions compared character by character: 2 when the
// reference is greater (the device runs older firmware), 1 when the version is, 0 when
// equal, -1 when either text is not four characters long.
int CompareVersion(std::string_view reference, std::string_view version);

// 2 when the text holds only digits and dots (an address to use as written), else 1
// (a host name to resolve).
int IsDottedAddress(std::string_view text);
