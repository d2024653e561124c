/*
 * Keeps the GUI thread's program-close callback and queues it onto the event loop. It also tags
 * windows and keys with boolean dynamic properties, which the wait code reads back by the same
 * names.
 */
#include "gui/main_window_close.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace tavix::gui {

namespace {

// The GUI thread's own.
std::function<void()> g_programClose;

constexpr char kCloseEndsProgram[] = "tavixCloseEndsProgram";
constexpr char kCloseKey[] = "tavixCloseKey";
constexpr char kDialogCloseKey[] = "tavixDialogCloseKey";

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

// A null target, or one never marked, reads as false because a missing property converts to false.
bool IsCloseKey(const QObject* target) { return target != nullptr && target->property(kCloseKey).toBool(); }

void MarkDialogCloseKey(QWidget& key) { key.setProperty(kDialogCloseKey, true); }

bool IsDialogCloseKey(const QObject* target) { return target != nullptr && target->property(kDialogCloseKey).toBool(); }

bool HasDialogCloseKey(const QWidget& window) {
  const QList<QWidget*> children = window.findChildren<QWidget*>();
  // Only children whose top-level window is this one count, so a marked key inside a separate
  // dialog parented under it is ignored.
  return std::any_of(children.begin(), children.end(),
                     [&window](const QWidget* child) { return child->window() == &window && IsDialogCloseKey(child); });
}

}  // namespace tavix::gui
