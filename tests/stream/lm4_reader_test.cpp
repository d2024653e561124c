#include "stream/lm4_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>

#include "stream/recorder_handoff.h"

namespace {

template <typename T>
void AppendBytesOf(std::vector<BYTE>& b, const T& value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  b.insert(b.end(), bytes, bytes + sizeof value);
}

// The count, and the index of FinishedLm4File's two frames, at its end.
constexpr std::size_t kCountBytes = sizeof(DWORD);
constexpr std::size_t kIndexBytes = 2 * 2 * sizeof(DWORD);

// A finished schedule file of two frames, of 10 and 11 bytes: the header image, each frame's
// descriptor and bytes, the index and the count.
std::vector<BYTE> FinishedLm4File() {
  std::vector<BYTE> b;
  AppendBytesOf(b, tavix::stream::StreamHeaderImage{});
  std::vector<DWORD> index;
  for (DWORD n = 0; n < 2; ++n) {
    FrameDescriptor d;
    d.dwLength = 10 + n;
    d.dwTimeStamp = 1000 + n;
    index.push_back(static_cast<DWORD>(b.size()));
    index.push_back(n == 0 ? 3 : 1);
    AppendBytesOf(b, d);
    b.insert(b.end(), d.dwLength, static_cast<BYTE>(n + 1));
  }
  for (const DWORD word : index) AppendBytesOf(b, word);
  AppendBytesOf(b, DWORD{2});
  return b;
}

// The second frame's length, where its descriptor lies in FinishedLm4File.
constexpr std::size_t kSecondLengthAt =
    sizeof(tavix::stream::StreamHeaderImage) + sizeof(FrameDescriptor) + 10 + offsetof(FrameDescriptor, dwLength);

// An unfinished file, as a reader finds it while the recorder's thread still writes the end, or a
// damaged one, is refused with its reason, and nothing past its bytes is read.
TEST(Lm4Reader, RefusesAFileWhoseCountIndexOrFramesDoNotFitInIt) {
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> change;
    std::string_view reason;
  };
  const Case kCases[] = {
      {"finished", [](std::vector<BYTE>&) {}, ""},
      {"without its index and count yet", [](std::vector<BYTE>& b) { b.resize(b.size() - kIndexBytes - kCountBytes); },
       "an index of 33686018 entries does not fit in 229 bytes"},
      {"with its index, not yet its count", [](std::vector<BYTE>& b) { b.resize(b.size() - kCountBytes); },
       "index entry 0 points elsewhere"},
      {"a count larger than the file",
       [](std::vector<BYTE>& b) { std::memset(b.data() + b.size() - kCountBytes, 0xFF, kCountBytes); },
       "an index of 4294967295 entries does not fit in 249 bytes"},
      {"a frame longer than the frames",
       [](std::vector<BYTE>& b) { std::memset(b.data() + kSecondLengthAt, 0xFF, sizeof(DWORD)); },
       "frame 1's bytes run into the index"},
      {"shorter than the header image", [](std::vector<BYTE>& b) { b.resize(50); },
       "too short for the header image and the count: 50 bytes"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> file = FinishedLm4File();
    c.change(file);
    std::string error;
    const auto frames = ReadLm4(file, error);
    EXPECT_EQ(error, c.reason);
    if (c.reason.empty()) {
      ASSERT_EQ(frames.size(), 2u);
      EXPECT_EQ(frames[1].bytes, std::vector<BYTE>(11, 2));
      EXPECT_EQ(frames[1].indexKind, 1u);
    }
  }
}

}  // namespace
