/*
 * Defines the shared channel counters; each CStreamChannelBuffers that is built sets all five back
 * to 0.
 */
#include "stream/stream_channel_buffers.h"

using tavix::stream::g_StreamChannelCounters;

std::array<std::atomic<DWORD>, 5> tavix::stream::g_StreamChannelCounters{};

CStreamChannelBuffers::CStreamChannelBuffers() {
  for (auto& counter : g_StreamChannelCounters) counter = 0;
}

CStreamChannelBuffers::~CStreamChannelBuffers() = default;
