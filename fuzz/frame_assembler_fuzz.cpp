#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/kernel_object.h"
#include "stream/frame_assembler.h"

using tavix::stream::FrameAssembler;

// Feeds arbitrary bytes to the frame assembler as a live stream. The first byte picks
// the header layout, the second the read sizes; the rest is the stream. Every frame
// delivered must fit its slot and start as a JPEG.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static KernelObject* const app = [] {
    g_lpApp = new KernelObject;
    return g_lpApp;
  }();
  (void)app;
  if (size < 2) return 0;
  CRtpHeader parser;
  parser.m_fNewHeader = data[0] & 1;
  const std::size_t chunkSeed = data[1];
  const std::uint8_t* stream = data + 2;
  const std::size_t streamSize = size - 2;

  // A small slot makes the size bound easy to reach.
  static std::vector<BYTE> slots[2] = {std::vector<BYTE>(4096), std::vector<BYTE>(4096)};
  SocketFrameInfo infos[2];
  FrameAssembler assembler(parser);
  assembler.Reset();
  int write = 0;
  assembler.BeginFrame(slots[write], &infos[write]);
  std::size_t pos = 0;
  for (std::size_t read = 0; pos < streamSize && read < 100000; ++read) {
    const std::span<BYTE> space = assembler.ReadSpace();
    const std::size_t want = 1 + (chunkSeed * (read + 1) * 131) % STREAM_RECV_CHUNK;
    const std::size_t n = std::min({want, space.size(), streamSize - pos});
    if (n == 0) break;
    std::memcpy(space.data(), stream + pos, n);
    pos += n;
    const FrameAssembler::Result r = assembler.Consume(n);
    if (r.outcome == FrameAssembler::Outcome::kHeaderTooLong) break;
    if (r.outcome == FrameAssembler::Outcome::kFrameDone) {
      const SocketFrameInfo& info = infos[write];
      if (info.dwFrameLength > slots[write].size() || info.dwFrameLength < 4) __builtin_trap();
      const BYTE* j = slots[write].data();
      if (j[0] != 0xFF || j[1] != 0xD8 || j[2] != 0xFF || j[3] != 0xDB) __builtin_trap();
      write ^= 1;
      assembler.BeginFrame(slots[write], &infos[write]);
    }
    if (assembler.CarryCount() > STREAM_RECV_CHUNK) __builtin_trap();
  }
  return 0;
}
