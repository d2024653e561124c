#pragma once

#include "platform/types.h"

// Request codes of the kernel-request bus that the stream threads post.
constexpr DWORD Get_Image_TimeOut_Message = 1;
constexpr DWORD Show_Image_Message = 2;
