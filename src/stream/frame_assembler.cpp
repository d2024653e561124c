#include "stream/frame_assembler.h"

#include <algorithm>
#include <cstring>

#include "stream/jpeg_decoder.h"

using tavix::stream::HeaderParse;

namespace tavix::stream {

namespace {

constexpr BYTE kJpegStart[] = {0xFF, 0xD8, 0xFF, 0xDB};
constexpr std::size_t kJpegTestLength = sizeof(kJpegStart);

}  // namespace

void FrameAssembler::Reset() {
  carryCount_ = 0;
  staged_ = 0;
  skip_ = false;
  headerLength_ = 0;
}

void FrameAssembler::BeginFrame(std::span<BYTE> slot, SocketFrameInfo* info) {
  slot_ = slot;
  info_ = info;
  StartOver();
}

void FrameAssembler::StartOver() {
  copied_ = 0;
  stored_ = 0;
  frameLength_ = 0;
  completing_ = false;
  jpegTestPending_ = false;
  *info_ = SocketFrameInfo{};
}

std::span<BYTE> FrameAssembler::ReadSpace() {
  if (!completing_ && carryCount_ > 0) {
    std::memcpy(recv_.data(), carry_.data(), carryCount_);
    staged_ = carryCount_;
    carryCount_ = 0;
  }
  const std::size_t front = completing_ ? 0 : staged_;
  return std::span<BYTE>(recv_).subspan(front);
}

FrameAssembler::Result FrameAssembler::Consume(std::size_t received) {
  if (completing_) return Complete(std::min(received, recv_.size()));
  const std::size_t n = std::min(staged_ + received, recv_.size());
  staged_ = 0;
  return ReadHeader(n);
}

void FrameAssembler::Carry(const BYTE* from, std::size_t count) {
  count = std::min(count, carry_.size());
  std::memmove(carry_.data(), from, count);
  carryCount_ = count;
}

void FrameAssembler::Store(const BYTE* from, std::size_t count) {
  const std::size_t fits = std::min(count, slot_.size() - stored_);
  std::memcpy(slot_.data() + stored_, from, fits);
  stored_ += fits;
  copied_ += count;
}

FrameAssembler::Result FrameAssembler::ReadHeader(std::size_t n) {
  const BYTE* const read = recv_.data();
  if (skip_) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (read[i] == 0xFF && read[i + 1] == 0xD9) {
        skip_ = false;
        Carry(read + i + 2, n - i - 2);
        break;
      }
    }
    StartOver();
    return {Outcome::kNeedRead, 0};
  }

  const HeaderParse parsed = parser_.ParseFrame(std::span<const BYTE>(read, n), &headerLength_, info_);
  if (parsed == HeaderParse::kRejected) {
    // Without a header there is no length to follow: resynchronise on the end of a JPEG.
    skip_ = true;
    StartOver();
    return {Outcome::kNeedRead, 0};
  }
  const long rest = static_cast<long>(n) - headerLength_;
  if (rest < 0) {
    // TCP may end a read inside a header: the piece is joined with the next read. Only
    // a header that a whole read cannot hold ends the stream.
    if (n < recv_.size()) {
      Carry(read, n);
      StartOver();
      return {Outcome::kNeedRead, 0};
    }
    return {Outcome::kHeaderTooLong, 0};
  }
  // A read that ends right after the header leaves the whole JPEG to the next reads.
  const BYTE* const payload = read + headerLength_;
  const std::size_t payloadSize = static_cast<std::size_t>(rest);
  if (payloadSize >= 2 && !(payload[0] == 0xFF && payload[1] == 0xD8)) {
    skip_ = true;
    StartOver();
    return {Outcome::kNeedRead, 0};
  }
  const DWORD length = info_->dwFrameLength;
  if (length == 0) {
    Carry(payload, payloadSize);
    StartOver();
    return {Outcome::kNeedRead, 0};
  }
  if (length > slot_.size()) {
    // A frame the slot cannot hold is passed over up to the end of its JPEG, which may
    // already lie in this payload.
    Carry(payload, payloadSize);
    skip_ = true;
    StartOver();
    return {Outcome::kNeedRead, 0};
  }

  if (length < kJpegTestLength) {
    // Shorter than the bytes that mark a JPEG: never a picture.
    StartOver();
    return {Outcome::kNeedRead, 0};
  }

  Store(payload, payloadSize);
  const DWORD streamBytes = static_cast<DWORD>(n);
  if (stored_ >= kJpegTestLength) {
    if (!IsJpegFrame(slot_.data(), stored_)) {
      StartOver();
      return {Outcome::kNeedRead, streamBytes};
    }
  } else if (std::memcmp(slot_.data(), kJpegStart, stored_) != 0) {
    StartOver();
    return {Outcome::kNeedRead, streamBytes};
  } else {
    // Too few bytes yet to tell a JPEG: the test waits for the first four.
    jpegTestPending_ = true;
  }
  frameLength_ = length;
  completing_ = true;
  return FinishIfWhole(read + n, streamBytes);
}

FrameAssembler::Result FrameAssembler::Complete(std::size_t received) {
  Store(recv_.data(), received);
  const DWORD streamBytes = static_cast<DWORD>(received);
  if (jpegTestPending_ && stored_ >= kJpegTestLength) {
    jpegTestPending_ = false;
    if (!IsJpegFrame(slot_.data(), stored_)) {
      StartOver();
      return {Outcome::kNeedRead, streamBytes};
    }
  }
  return FinishIfWhole(recv_.data() + received, streamBytes);
}

FrameAssembler::Result FrameAssembler::FinishIfWhole(const BYTE* readEnd, DWORD streamBytes) {
  if (jpegTestPending_ || copied_ < frameLength_) return {Outcome::kNeedRead, streamBytes};
  // The bytes beyond the frame's end were the last ones of this read; the next
  // frame starts with them.
  const std::size_t readSize = static_cast<std::size_t>(readEnd - recv_.data());
  const std::size_t beyond = std::min<std::size_t>(copied_ - frameLength_, readSize);
  Carry(readEnd - beyond, beyond);
  completing_ = false;
  return {Outcome::kFrameDone, streamBytes};
}

}  // namespace tavix::stream
