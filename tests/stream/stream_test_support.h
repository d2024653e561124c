#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "platform/types.h"
#include "stream/stream_hooks.h"

namespace tavix::stream::test {

// Little-endian byte builder for frame headers and streams.
class Bytes {
 public:
  Bytes& u8(unsigned v) {
    data.push_back(static_cast<BYTE>(v));
    return *this;
  }
  Bytes& u16(unsigned v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
  Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& raw(const std::vector<BYTE>& more) {
    data.insert(data.end(), more.begin(), more.end());
    return *this;
  }
  Bytes& text16(const char* title) {
    for (int i = 0; i < 16; ++i) u8(static_cast<BYTE>(title[i]));
    return *this;
  }
  std::vector<BYTE> data;
};

// The packed device time of a date and time.
std::uint32_t PackDeviceTime(int year, int month, int day, int hour, int minute, int second);

// A JPEG of a smooth test pattern, encoded as the devices send it (no JFIF segment,
// so it starts FF D8 FF DB); `flags` are the encoder's TurboJPEG flags.
std::vector<BYTE> EncodeTestJpeg(int width, int height, int quality = 75, int flags = 0);

// The test pattern's bottom-up blue-green-red pixels.
std::vector<BYTE> TestPicture(int width, int height);

struct PostedMessage {
  std::uint32_t msg;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// A window that records what is posted to it.
class RecordingWindow : public tavix::platform::MessageSink {
 public:
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::vector<PostedMessage> messages() const;
  void clear();

 private:
  mutable std::mutex lock_;
  std::vector<PostedMessage> messages_;
};

// The main window's port as the stream threads and the session see it: the calls that
// carry something for a test to check are written down.
class RecordingMainWindowPort final : public tavix::app::MainWindowPort {
 public:
  void DrawVideoFrame() override {}
  BOOL SetStatusText(const std::string& text) override;
  void ChangeItemPositionForDeviceModified() override;
  void LayoutPanelControls() override {}
  void Repaint(bool) override {}
  void SetAlarmChannelText(const std::string&) override {}
  void ShowStreamLost() override {}
  void SetPtzControlKeyImage(int) override {}
  void SetStateByFlag(DWORD, int) override {}
  void SelectChannel(BYTE channel) override;
  void SetCurrentChannel(BYTE channel) override;
  void LayoutChannelBar() override;
  void ShowCameraState(BYTE cameraState) override;
  void ApplyViewModeSkin(BYTE viewMode) override;

  std::vector<std::string> statusTexts() const;
  std::vector<int> selectedChannels() const;
  std::vector<int> currentChannels() const;
  std::vector<int> cameraStates() const;
  std::vector<int> skins() const;
  int relayouts() const;
  int channelBarLayouts() const;
  void clear();

 private:
  mutable std::mutex lock_;
  std::vector<std::string> statusTexts_;
  std::vector<int> selectedChannels_;
  std::vector<int> currentChannels_;
  std::vector<int> cameraStates_;
  std::vector<int> skins_;
  int relayouts_ = 0;
  int channelBarLayouts_ = 0;
};

// A shared state of its own, a main window that records its messages and port calls,
// and the stream hooks of the frame-header parser only, for one test.
class StreamStateFixture {
 public:
  StreamStateFixture();
  ~StreamStateFixture();
  KernelObject& app() { return *app_; }
  RecordingWindow& mainWindow() { return *window_; }
  RecordingMainWindowPort& port() { return port_; }

 private:
  std::unique_ptr<KernelObject> app_;
  std::shared_ptr<RecordingWindow> window_;
  RecordingMainWindowPort port_;
  KernelObject* previous_;
};

}  // namespace tavix::stream::test
