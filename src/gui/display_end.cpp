#include "gui/display_end.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

#include "gui/gui_inbox.h"

namespace tavix::gui {
namespace {

// How both of Qt's X11 warnings before its exit(1) begin: its own check of the connection, and
// the handler it gives Xlib for a lost server.
constexpr char kBrokenConnection[] = "The X11 connection broke";

// Read by whichever thread logs.
std::atomic<QtMessageHandler> g_handlerBefore{nullptr};
std::function<void()> g_closeAtDisplayEnd;
std::atomic<bool> g_displayGone{false};

void takeDisplayEndWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (const QtMessageHandler before = g_handlerBefore.load()) before(type, context, text);
  if (type != QtWarningMsg || !text.startsWith(QLatin1String(kBrokenConnection))) return;
  // The close touches the windows; another thread's exit() cannot be met here.
  if (!isGuiThread() || g_displayGone.exchange(true)) return;
  if (g_closeAtDisplayEnd) g_closeAtDisplayEnd();
}

}  // namespace

DisplayEnd::DisplayEnd(std::function<void()> close) {
  g_closeAtDisplayEnd = std::move(close);
  g_handlerBefore = qInstallMessageHandler(takeDisplayEndWarning);
}

DisplayEnd::~DisplayEnd() {
  qInstallMessageHandler(g_handlerBefore);
  g_handlerBefore = nullptr;
  g_closeAtDisplayEnd = {};
  // For a program that runs its windows again in one process (the tests).
  g_displayGone = false;
}

bool DisplayGone() { return g_displayGone.load(); }

}  // namespace tavix::gui
