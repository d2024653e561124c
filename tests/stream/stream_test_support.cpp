/*
 * Builds inputs and recorders for the stream tests: a packed device time, a gradient test picture,
 * a JPEG of that picture without its JFIF segment, and a window and main-window port that record
 * what reaches them. Each recorder guards its members with one mutex and hands out copies, so
 * stream threads may post while a test reads. StreamStateFixture replaces the global g_lpApp and
 * the stream hooks when constructed and restores them when destroyed.
 */
#include "stream_test_support.h"

#include <turbojpeg.h>

#include <stdexcept>

#include "app/frame_header_actions.h"

namespace tavix::stream::test {

// Fields from the top down: years since 2000 from bit 26, month from bit 22, day from bit 17, hour
// from bit 12, minute from bit 6, and second in the low six bits; a minute of 25 stores 25 << 6.
std::uint32_t PackDeviceTime(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::uint32_t>(year - 2000) << 26 | static_cast<std::uint32_t>(month) << 22 |
         static_cast<std::uint32_t>(day) << 17 | static_cast<std::uint32_t>(hour) << 12 |
         static_cast<std::uint32_t>(minute) << 6 | static_cast<std::uint32_t>(second);
}

std::vector<BYTE> TestPicture(int width, int height) {
  // Rows are packed with no padding, three bytes per pixel.
  std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      // Blue ramps from 0 at the left to 255 at the right, green from 0 on the first row to 255 on
      // the last, and red stays 128; a one-pixel side divides by 1 instead of 0. For width 5, x =
      // 4 gives 4 * 255 / 4 = 255.
      p[0] = static_cast<BYTE>(x * 255 / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<BYTE>(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = 128;
    }
  return pixels;
}

std::vector<BYTE> EncodeTestJpeg(int width, int height, int quality, int flags) {
  const std::vector<BYTE> pixels = TestPicture(width, height);
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // The picture is fed bottom-up with a row pitch of width * 3, matching TestPicture, and encoded
  // with 4:2:0 chroma subsampling.
  const int rc = tjCompress2(handle, pixels.data(), width, width * 3, height, TJPF_BGR, &jpeg, &size, TJSAMP_420,
                             quality, TJFLAG_BOTTOMUP | flags);
  std::vector<BYTE> out;
  // The buffer TurboJPEG allocated is copied out only on success but freed either way.
  if (rc == 0) out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(handle);
  // A failed encode leaves out empty; the 20-byte minimum also ensures the segment length bytes
  // read below are present.
  if (out.size() < 20) throw std::runtime_error("test JPEG could not be encoded");
  // Drop the JFIF segment (FF E0 ...) the encoder writes after FF D8.
  if (out[2] == 0xFF && out[3] == 0xE0) {
    // The segment's big-endian length counts its own two length bytes but not the two marker
    // bytes, hence the added 2: a length of 16 removes 18 bytes.
    const std::size_t segment = 2 + (static_cast<std::size_t>(out[4]) << 8 | out[5]);
    out.erase(out.begin() + 2, out.begin() + 2 + static_cast<std::ptrdiff_t>(segment));
  }
  return out;
}

// Appends under the lock, since posts may come from threads other than the test's.
void RecordingWindow::post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  std::lock_guard guard(lock_);
  messages_.push_back({msg, wParam, lParam});
}

// Returns a copy so the caller reads it outside the lock.
std::vector<PostedMessage> RecordingWindow::messages() const {
  std::lock_guard guard(lock_);
  return messages_;
}

void RecordingWindow::clear() {
  std::lock_guard guard(lock_);
  messages_.clear();
}

// Records the text and always reports success.
BOOL RecordingMainWindowPort::SetStatusText(const std::string& text) {
  std::lock_guard guard(lock_);
  statusTexts_.push_back(text);
  return 1;
}
void RecordingMainWindowPort::ChangeItemPositionForDeviceModified() {
  std::lock_guard guard(lock_);
  ++relayouts_;
}
void RecordingMainWindowPort::SelectChannel(BYTE channel) {
  std::lock_guard guard(lock_);
  selectedChannels_.push_back(channel);
}
void RecordingMainWindowPort::SetCurrentChannel(BYTE channel) {
  std::lock_guard guard(lock_);
  currentChannels_.push_back(channel);
}
void RecordingMainWindowPort::LayoutChannelBar() {
  std::lock_guard guard(lock_);
  ++channelBarLayouts_;
}
void RecordingMainWindowPort::ShowCameraState(BYTE cameraState) {
  std::lock_guard guard(lock_);
  cameraStates_.push_back(cameraState);
}
void RecordingMainWindowPort::ApplyViewModeSkin(BYTE viewMode) {
  std::lock_guard guard(lock_);
  skins_.push_back(viewMode);
}

std::vector<std::string> RecordingMainWindowPort::statusTexts() const {
  std::lock_guard guard(lock_);
  return statusTexts_;
}
std::vector<int> RecordingMainWindowPort::selectedChannels() const {
  std::lock_guard guard(lock_);
  return selectedChannels_;
}
std::vector<int> RecordingMainWindowPort::currentChannels() const {
  std::lock_guard guard(lock_);
  return currentChannels_;
}
std::vector<int> RecordingMainWindowPort::cameraStates() const {
  std::lock_guard guard(lock_);
  return cameraStates_;
}
std::vector<int> RecordingMainWindowPort::skins() const {
  std::lock_guard guard(lock_);
  return skins_;
}
int RecordingMainWindowPort::relayouts() const {
  std::lock_guard guard(lock_);
  return relayouts_;
}
int RecordingMainWindowPort::channelBarLayouts() const {
  std::lock_guard guard(lock_);
  return channelBarLayouts_;
}
// Empties every record and zeroes both counters, so the calls of a later step can be checked on
// their own.
void RecordingMainWindowPort::clear() {
  std::lock_guard guard(lock_);
  statusTexts_.clear();
  selectedChannels_.clear();
  currentChannels_.clear();
  cameraStates_.clear();
  skins_.clear();
  relayouts_ = channelBarLayouts_ = 0;
}

// previous_ is initialized before the body replaces g_lpApp, so the prior global is kept; the
// hooks are reset to defaults before the frame-header hooks are installed, so only those are
// active.
StreamStateFixture::StreamStateFixture()
    : app_(std::make_unique<KernelObject>()), window_(std::make_shared<RecordingWindow>()), previous_(g_lpApp) {
  g_lpApp = app_.get();
  app_->h_MainDialogHandle = tavix::platform::registerWindow(window_);
  app_->lp_MainDialog = &port_;
  streamHooks() = StreamHooks{};
  InstallFrameHeaderHooks(streamHooks());
}

// Undoes the constructor: the port pointer is cleared and the window unregistered before the hooks
// are reset and the prior global is restored.
StreamStateFixture::~StreamStateFixture() {
  app_->lp_MainDialog = nullptr;
  tavix::platform::unregisterWindow(app_->h_MainDialogHandle);
  streamHooks() = StreamHooks{};
  g_lpApp = previous_;
}

}  // namespace tavix::stream::test
