#pragma once

#include <memory>

#include "app/lifecycle_fixture.h"
#include "app/relogin_thread.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "platform/window_message_ids.h"
#include "platform/window_messages.h"

namespace lifecycle_test {

// Compresses the re-login thread's pauses and nothing else: its logins, the device's
// answers and the session rebuild keep real time, so a busy machine cannot turn a slow
// answer into a failure. The thread posts a status before each pause and "start" before
// each login, and the main window's messages are posted on the posting thread, so the
// scale changes on the re-login thread itself before the pause or the login begins.
// The 3 s pause after a refused login (no status before it) keeps real time.
// Makes itself the main window the threads post to, forwarding everything to `window`;
// lives until the threads are gone.
class ReLoginPausesCompressed {
 public:
  static constexpr double kPauseScale = 0.05;

  explicit ReLoginPausesCompressed(std::shared_ptr<RecordingSink> window)
      : handle_(tavix::platform::registerWindow(std::make_shared<Forward>(std::move(window)))) {
    tavix::platform::setTimeScale(1.0);
    g_lpApp->h_MainDialogHandle = handle_;
    // The program's own start pause, a plain sleep of its 2 s, compressed.
    tavix::app::SetReLoginStartPause([] {
      tavix::platform::setTimeScale(kPauseScale);
      const bool slept = tavix::platform::sleepMs(kStartPauseMs);
      tavix::platform::setTimeScale(1.0);
      return slept;
    });
  }
  ~ReLoginPausesCompressed() {
    tavix::app::SetReLoginStartPause(nullptr);
    tavix::platform::unregisterWindow(handle_);
    tavix::platform::setTimeScale(1.0);
  }
  ReLoginPausesCompressed(const ReLoginPausesCompressed&) = delete;
  ReLoginPausesCompressed& operator=(const ReLoginPausesCompressed&) = delete;

 private:
  static constexpr std::uint32_t kStartPauseMs = 2000;

  class Forward final : public tavix::platform::MessageSink {
   public:
    explicit Forward(std::shared_ptr<RecordingSink> window) : window_(std::move(window)) {}
    void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
      if (msg == WM_RELOGIN_STATUS) {
        if (lParam == tavix::app::kReloginStatusStart) {
          tavix::platform::setTimeScale(1.0);
        } else if (lParam == tavix::app::kReloginStatusTooManyUsers || lParam == tavix::app::kReloginStatusFailed) {
          tavix::platform::setTimeScale(kPauseScale);
        }
      }
      window_->post(msg, wParam, lParam);
    }

   private:
    std::shared_ptr<RecordingSink> window_;
  };

  tavix::platform::WindowHandle handle_;
};

}  // namespace lifecycle_test
