#include "stream/stream_channel_buffers.h"

std::array<std::atomic<DWORD>, 5> g_StreamChannelCounters{};

CStreamChannelBuffers::CStreamChannelBuffers() {
  for (auto& counter : g_StreamChannelCounters) counter = 0;
}

CStreamChannelBuffers::~CStreamChannelBuffers() = default;
