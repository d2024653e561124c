#include "gui/window_shape.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Qt's messages while the object lives.
class QtMessages {
 public:
  QtMessages() : previous_(qInstallMessageHandler(&QtMessages::Keep)) { kept().clear(); }
  ~QtMessages() { qInstallMessageHandler(previous_); }
  static std::vector<std::string>& kept() {
    static std::vector<std::string> messages;
    return messages;
  }

 private:
  static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) { kept().push_back(text.toStdString()); }
  QtMessageHandler previous_;
};

// A shaped window is shown, shaped again while shown, and made rectangular, as the main window is
// when it expands and enters full screen. The tests' offscreen platform cannot shape a window (Qt
// would only complain), so the shape is kept on the window and never reaches it.
TEST(WindowShape, IsKeptOnTheWindowAndReachesOnlyAPlatformThatShapesWindows) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_FALSE(tavix::gui::PlatformShapesWindows());
  const QRegion rounded = QRegion(0, 0, 100, 60, QRegion::Ellipse);
  const QRegion wider = QRegion(0, 0, 120, 60, QRegion::Ellipse);
  QtMessages messages;
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.resize(120, 60);
  tavix::gui::SetWindowShape(window, rounded);
  window.show();
  EXPECT_EQ(tavix::gui::WindowShape(window), rounded);
  tavix::gui::SetWindowShape(window, wider);
  EXPECT_EQ(tavix::gui::WindowShape(window), wider);
  EXPECT_TRUE(window.mask().isEmpty());
  tavix::gui::ClearWindowShape(window);
  EXPECT_TRUE(tavix::gui::WindowShape(window).isEmpty());
  EXPECT_TRUE(window.mask().isEmpty());
  window.hide();
  EXPECT_EQ(QtMessages::kept(), std::vector<std::string>{});
}

// The window systems that shape windows get the shape; the others would only complain.
TEST(WindowShape, OnlyTheWindowSystemsThatShapeWindowsGetTheShape) {
  struct Case {
    const char* platform;
    bool shapes;
  };
  const Case cases[] = {{"xcb", true},        {"wayland", true},  {"wayland-egl", true},
                        {"offscreen", false}, {"minimal", false}, {"linuxfb", false},
                        {"eglfs", false},     {"vnc", false},     {"", false}};
  for (const Case& c : cases) EXPECT_EQ(tavix::gui::PlatformShapesWindows(c.platform), c.shapes) << c.platform;
}

}  // namespace
