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
// when it expands and enters full screen.
TEST(WindowShape, IsKeptOnTheWindowAndReachesOnlyAPlatformThatShapesWindows) {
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
  const QRegion applied = tavix::gui::PlatformShapesWindows() ? wider : QRegion();
  EXPECT_EQ(window.mask(), applied) << QGuiApplication::platformName().toStdString();
  tavix::gui::ClearWindowShape(window);
  EXPECT_TRUE(tavix::gui::WindowShape(window).isEmpty());
  EXPECT_TRUE(window.mask().isEmpty());
  window.hide();
  EXPECT_EQ(QtMessages::kept(), std::vector<std::string>{});
}

}  // namespace
