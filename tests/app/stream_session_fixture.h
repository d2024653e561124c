#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "stream/stream_test_support.h"

namespace tavix::stream::test {

// A picture as the fake painter saw it when kernel request 2 came.
struct DrawnPicture {
  WORD width = 0;
  WORD height = 0;
  BOOL noPicture = 0;
  DWORD interval = 0;
  std::uint64_t atMs = 0;  // steady clock when drawn
  std::vector<BYTE> pixels;  // width x height x 3 bytes of the picture slot
};

struct RecordedFrame {
  DWORD length = 0;
  DWORD timeStamp = 0;
  BOOL noPicture = 0;
};

// The shared state of one stream session as start-up and the session set-up leave it:
// the stream buffers and their semaphores, the session events and the kernel-request
// bus, with a stand-in kernel-request thread that draws by copying the picture and
// signalling the show thread, and records every request.
class StreamSessionFixture : public StreamStateFixture {
 public:
  StreamSessionFixture();
  ~StreamSessionFixture();

  // Starts the named stream threads; the destructor ends them.
  void StartCompose();
  void StartShow();
  void StartGet();

  // From now on the painter draws but never reports a picture done.
  void HoldDraws() { holdDraws_ = true; }

  // Waits (bounded) until the predicate holds; false when it never did.
  bool WaitUntil(const std::function<bool()>& done, std::uint32_t ms = 60000);

  std::vector<DrawnPicture> drawn();
  std::vector<DWORD> requests();
  std::vector<RecordedFrame> recorded();
  std::vector<int> currentChannels();

  // Plays the get thread for one frame: takes a free socket slot, fills it, hands it on.
  bool PutFrame(const std::vector<BYTE>& jpeg, const SocketFrameInfo& info);

  // Ends the stream threads (as the session teardown does) and the fake painter.
  void EndSession();

 private:
  void Notify();

  std::vector<BYTE> socketBuffer_;
  std::vector<BYTE> composeBuffer_;
  std::vector<BYTE> imageBuffer_;
  std::vector<BYTE> drawBuffer_;
  std::vector<SocketFrameInfo> frameInfo_;
  HANDLE kernelThread_;
  std::vector<HANDLE> streamThreads_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<DrawnPicture> drawn_;
  std::vector<DWORD> requests_;
  std::vector<RecordedFrame> recorded_;
  bool ended_ = false;
  std::atomic<bool> holdDraws_{false};
};

}  // namespace tavix::stream::test
