/*
 * Installs a callback that the display-scale code calls to read the primary screen's logical dpi,
 * anew each time.
 */
#include "gui/screen_dpi_source.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "app/display_scale.h"

namespace tavix::gui {

namespace {

// Rounds, then clamps into WORD with a floor of 1: 95.6 gives 96, and 0 gives 1.
WORD WholeDpi(qreal dpi) { return static_cast<WORD>(std::clamp<long>(std::lround(dpi), 1, 0xFFFF)); }

}  // namespace

void installScreenDpiSource() {
  app::SetDisplayDpiSource([] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return app::DisplayDpi{};
    return app::DisplayDpi{WholeDpi(screen->logicalDotsPerInchX()), WholeDpi(screen->logicalDotsPerInchY())};
  });
}

}  // namespace tavix::gui
