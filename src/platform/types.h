#pragma once

#include <cstdint>

#include "platform/sync.h"
#include "platform/window_messages.h"

// The fixed-width field types the device's files and wire formats are written in.
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BOOL = std::int32_t;
using HANDLE = tavix::platform::Handle;
using HWND = tavix::platform::WindowHandle;

// A calendar date and time as the device's frame headers and record files carry it.
struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDayOfWeek = 0;
  WORD wDay = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

struct POINT {
  LONG x = 0;
  LONG y = 0;
};
