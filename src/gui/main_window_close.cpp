#include "gui/main_window_close.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace tavix::gui {

namespace {

// The GUI thread's own.
std::function<void()> g_programClose;

constexpr char kCloseEndsProgram[] = "tavixCloseEndsProgram";
constexpr char kCloseKey[] = "tavixCloseKey";

}  // namespace

void SetProgramClose(std::function<void()> close) { g_programClose = std::move(close); }

bool QueueProgramClose() {
  if (!g_programClose) return false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { if (g_programClose) g_programClose(); }, Qt::QueuedConnection);
  return true;
}

void MarkCloseEndsProgram(QWidget& window) { window.setProperty(kCloseEndsProgram, true); }

bool CloseEndsProgram(const QWidget& window) { return window.property(kCloseEndsProgram).toBool(); }

void MarkCloseKey(QWidget& key) { key.setProperty(kCloseKey, true); }

bool IsCloseKey(const QObject* target) { return target != nullptr && target->property(kCloseKey).toBool(); }

}  // namespace tavix::gui
