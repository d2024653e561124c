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
