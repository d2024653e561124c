#pragma once

#include "platform/types.h"

// Why the last stream ended (g_dwStreamError); some ends leave it as it was.
constexpr DWORD STREAM_ERR_SHORT_READ = 0x1001;  // a frame header longer than its read
constexpr DWORD STREAM_ERR_CONNECT = 0x1002;     // the video connection failed
constexpr DWORD STREAM_ERR_END = 0x1003;         // the session ended while a buffer was awaited
constexpr DWORD STREAM_ERR_TIMEOUT = 0x1004;     // no free socket buffer within 10 s

namespace tavix::app {

// Bytes arrived but no frame within the receive time-out.
constexpr DWORD STREAM_ERR_NO_FRAME = 0x1005;
// Frames arrived but none of them gave a picture within the receive time-out.
constexpr DWORD STREAM_ERR_NO_PICTURE = 0x1006;

}  // namespace tavix::app

// The live stream's session threads. Each takes one pointer-sized parameter that it
// ignores and returns 0 when it ends.

// Opens the video connection and cuts the byte stream into frames, one per socket
// buffer; a lost stream is reported as kernel request 1.
DWORD Jpeg_TCP_Get_Image_Data_Thread(void* parameter);

// Decodes each frame into the picture ring and hands it to the view mode, the channel
// bar and the recorders.
DWORD Jpeg_Compose_Image_Data_Thread(void* parameter);

// Hands each decoded picture to the kernel-request thread for drawing (request 2).
DWORD Jpeg_Show_Image_Data_Thread(void* parameter);
