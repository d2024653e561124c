#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/message_box_service.h"
#include "gui/solid_skin.h"
#include "gui/vtx_button.h"
#include "support_qt/process_events_until.h"
#include "mainwnd/tavix_dlg.h"
#include "mainwnd/window_session_fixture.h"

namespace tavix::test {

// A main window set up against a simulator, over a skin of solid colours, with every
// message box recorded.
class MainWindowFixture : public WindowSessionFixture {
 public:
  MainWindowFixture() : boxes_(std::make_shared<gui::RecordingMessageBoxService>()) {
    previousBoxes_ = gui::setMessageBoxService(boxes_);
  }
  ~MainWindowFixture() {
    window.reset();
    delete[] app->lp_ScreenBuffer;
    app->lp_ScreenBuffer = nullptr;
    gui::setMessageBoxService(previousBoxes_);
  }

  // Logs in and runs the window's set-up; its result.
  BOOL open(const testsupport::Devsim& devsim, const char* user = "admin", const char* password = "admin") {
    if (!logIn(devsim, user, password)) return 0;
    window = std::make_unique<CTavixDlg>(*app);
    return window->OnInitDialog();
  }

  template <typename T = CVtxButton>
  T* control(int id) const {
    return window->findChild<T*>(QString::number(id));
  }

  static bool processUntil(const std::function<bool()>& done) { return processEventsUntil(done); }

  std::vector<QString> boxTexts() const { return boxes_->texts(); }

  SolidSkin skin;
  std::unique_ptr<CTavixDlg> window;

 private:
  std::shared_ptr<gui::RecordingMessageBoxService> boxes_;
  std::shared_ptr<gui::MessageBoxService> previousBoxes_;
};

}  // namespace tavix::test
