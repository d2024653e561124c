// The display scale start-up takes: together with Qt's own it gives the windows the scale the
// user's display asks for, once. The window programs run this again as a user at 1.25 runs them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "app/kernel_object.h"
#include "net/scoped_kernel_object.h"
#include "support_qt/program_display_scale.h"

namespace {

// What the run's display asks for in all: Qt's scale factor times the screen's resolution over 96.
double AskedScale() {
  const double factor = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
  const double dpi = qEnvironmentVariableIsSet("QT_FONT_DPI") ? qEnvironmentVariable("QT_FONT_DPI").toDouble() : 96.0;
  return factor * dpi / 96.0;
}

TEST(ScreenDpiSource, TheWindowsGetTheDisplaysScaleOnce) {
  tavix::test::ScopedKernelObject app;
  tavix::test::TakeProgramDisplayScale();
  const qreal qtScale = QGuiApplication::primaryScreen()->devicePixelRatio();
  EXPECT_DOUBLE_EQ(qtScale * app->fl_DisplayScale, AskedScale()) << qtScale << " x " << app->fl_DisplayScale;
  // Where Qt scales the windows, what the program places by hand is not scaled a second time.
  if (qtScale > 1.0) {
    EXPECT_FLOAT_EQ(app->fl_DisplayScale, 1.0f);
  }
}

}  // namespace
