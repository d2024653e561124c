#pragma once

#include <cstddef>

// Sizes of the live stream's fixed buffers, allocated once at start-up.

// Largest single read of the live stream.
constexpr std::size_t STREAM_RECV_CHUNK = 1400;
// One socket-buffer slot: the JPEG bytes of one frame (also a pre-alarm ring slot).
constexpr std::size_t SOCKET_BUFFER_SIZE = 102400;
// The compose buffer and one picture-ring slot.
constexpr std::size_t IMAGE_BUFFER_SIZE = 0x180000;
// The painter's work buffer, where wide pictures are doubled in height.
constexpr std::size_t DRAW_BUFFER_SIZE = 0x180000;
