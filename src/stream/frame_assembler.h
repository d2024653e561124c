#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/types.h"
#include "stream/rtp_header.h"
#include "stream/socket_frame_info.h"
#include "stream/stream_buffers.h"

namespace tavix::stream {

// Cuts the live stream into frames. The get thread receives into ReadSpace() and hands
// the count to Consume(); the assembler parses the frame header, checks the payload and
// collects the JPEG bytes in the caller's slot. Bytes that follow a frame in the same
// read are carried in front of the next read. Nothing is ever written beyond the read
// buffer or the slot.
class FrameAssembler {
 public:
  enum class Outcome {
    kNeedRead,       // receive again
    kFrameDone,      // the slot holds a whole frame; its record is filled
    kHeaderTooLong,  // the header claims more bytes than a whole read can hold
  };
  struct Result {
    Outcome outcome;
    DWORD streamBytes;  // bytes to add to the stream's byte count
  };

  explicit FrameAssembler(CRtpHeader& parser) : parser_(parser) {}

  // Forgets the carry, the skip state and the last header length (a new connection).
  void Reset();

  // Starts a frame attempt into `slot`; zeroes `info`.
  void BeginFrame(std::span<BYTE> slot, SocketFrameInfo* info);

  // Where the next receive goes; empty when carried bytes fill the whole read.
  std::span<BYTE> ReadSpace();

  // `received` bytes arrived at ReadSpace().
  Result Consume(std::size_t received);

  // Whether the frame header is read and its JPEG bytes are being collected.
  bool Completing() const { return completing_; }
  std::size_t CarryCount() const { return carryCount_ + staged_; }
  bool Skipping() const { return skip_; }
  DWORD FrameLength() const { return frameLength_; }

 private:
  Result ReadHeader(std::size_t n);
  Result Complete(std::size_t received);
  Result FinishIfWhole(const BYTE* readEnd, DWORD streamBytes);
  void StartOver();
  void Carry(const BYTE* from, std::size_t count);
  void Store(const BYTE* from, std::size_t count);

  CRtpHeader& parser_;
  std::array<BYTE, STREAM_RECV_CHUNK> recv_{};
  std::array<BYTE, STREAM_RECV_CHUNK> carry_{};
  std::size_t carryCount_ = 0;
  std::size_t staged_ = 0;  // carried bytes already placed at the start of recv_
  bool skip_ = false;
  int headerLength_ = 0;

  std::span<BYTE> slot_;
  SocketFrameInfo* info_ = nullptr;
  std::size_t copied_ = 0;  // frame bytes received so far, some maybe beyond the frame
  std::size_t stored_ = 0;  // of those, the bytes that fit in the slot
  DWORD frameLength_ = 0;
  bool completing_ = false;
  bool jpegTestPending_ = false;
};

}  // namespace tavix::stream
