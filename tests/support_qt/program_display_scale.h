#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include "app/display_scale.h"
#include "gui/screen_dpi_source.h"

namespace tavix::test {

// The display scale the program takes at start-up on this run's screen. A run stands for a user's
// display through the environment Qt reads: QT_SCALE_FACTOR, QT_FONT_DPI (the screen's
// resolution) and QT_ENABLE_HIGHDPI_SCALING.
inline void TakeProgramDisplayScale() {
  gui::installScreenDpiSource();
  SetDisplayScale();
}

// Qt's scale and the program's own, "1x1.25", for failure messages and kept pictures.
inline QString DisplayName(float programScale) {
  return QStringLiteral("%1x%2").arg(QGuiApplication::primaryScreen()->devicePixelRatio()).arg(programScale);
}

}  // namespace tavix::test
