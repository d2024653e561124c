#pragma once

#include <array>
#include <atomic>
#include <vector>

#include "platform/types.h"

namespace tavix::stream {

// Counters shared by every channel's buffers; a new channel record starts them at 0.
extern std::array<std::atomic<DWORD>, 5> g_StreamChannelCounters;

}  // namespace tavix::stream

// The buffers of one stream channel: its data buffer, four further buffers and one
// more, with two counters and a flag.
class CStreamChannelBuffers {
 public:
  CStreamChannelBuffers();
  virtual ~CStreamChannelBuffers();

  std::vector<BYTE> m_DataBuffer;
  std::array<std::vector<BYTE>, 4> m_FrameBuffers;
  std::vector<BYTE> m_ExtraBuffer;
  DWORD m_dwCounter0 = 0;
  DWORD m_dwCounter1 = 1;
  BOOL m_fActive = 1;
};
