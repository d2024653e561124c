#include "gui/input_free_wait.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

#include "gui/main_window_close.h"
#include "gui/program_close.h"
#include "platform/other_copy_wait.h"

namespace tavix::gui {

namespace {

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
      return true;
    default:
      return false;
  }
}

// The top-level widget shown in a native window.
QWidget* widgetShownIn(const QWindow* window) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == window) return widget;
  return nullptr;
}

// True for a click (or the pointer's move) on a key `isKey` names, as its own widget or the native
// window under it receives it.
bool onKey(QObject* target, QEvent* event, bool (*isKey)(const QObject*)) {
  if (isKey(target)) return true;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) return false;
  auto* native = qobject_cast<QWindow*>(target);
  QWidget* window = native ? widgetShownIn(native) : nullptr;
  return window != nullptr && isKey(window->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
}

// True for Esc in a dialog with a close key of its own, as the native window or a widget in it
// receives it: Esc closes the dialog (its reject()) as that key does. Other windows keep Esc for
// themselves (the main window leaves full screen with it).
bool escClosingDialog(QObject* target, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) return false;
  QWidget* window = nullptr;
  if (auto* native = qobject_cast<QWindow*>(target)) {
    window = widgetShownIn(native);
  } else if (auto* widget = qobject_cast<QWidget*>(target)) {
    window = widget->window();
  }
  return qobject_cast<QDialog*>(window) != nullptr && HasDialogCloseKey(*window);
}

// True while `window` runs its close: a close that comes meanwhile does not reach the widget.
bool inItsClose(QWidget& window) { return qt_qwidget_data(&window)->is_closing; }

// True when `target` belongs to `window`.
bool isIn(QObject* target, QWidget* window) {
  if (auto* widget = qobject_cast<QWidget*>(target)) return widget->window() == window;
  if (auto* handle = qobject_cast<QWindow*>(target)) return window->windowHandle() == handle;
  return false;
}

// The dialog whose done() is being finished after a wait: a wait that holds this close in turn keeps it
// as the rest of that done().
QPointer<QWidget> gFinishingDone;

// What a dialog's done() had left to do once its close was refused: the close, but not the close
// handler, which would take it for a rejection (done() itself closes the same way). Its result, its
// signals and any override of done() have been had already, once.
void finishDone(QDialog& dialog) {
  struct CloseEventEater : QObject {
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Close; }
  } eater;
  dialog.installEventFilter(&eater);
  const QPointer<QWidget> outer = std::exchange(gFinishingDone, &dialog);
  dialog.close();
  gFinishingDone = outer;
}

class WaitFilter : public QObject {
 public:
  WaitFilter(WaitOn on, QEventLoop& loop) : on_(on), loop_(loop) {}

  bool eventFilter(QObject* target, QEvent* event) override {
    // A box that a worker's message opened meanwhile is answered as usual, or the wait could not end;
    // a window's close key is the user's way out of a wait, and a dialog's own close keys (its Cancel
    // or Exit, Esc) are the way out of a wait for another copy: the close they make ends it below.
    if (isUserInput(event->type()))
      return !inBoxOpenedMeanwhile(target) && !onKey(target, event, IsCloseKey) &&
             !(on_ == WaitOn::OtherCopy && (onKey(target, event, IsDialogCloseKey) || escClosingDialog(target, event)));
    if (event->type() != QEvent::Close || inBoxOpenedMeanwhile(target)) return false;
    auto* window = qobject_cast<QWidget*>(target);
    // Where the widget receives it, a close from the window system comes spontaneous, while the
    // window's own close(), done() or reject() does not (at the native window both do).
    bool fromWindowSystem = event->spontaneous();
    if (auto* native = qobject_cast<QWindow*>(target)) {
      window = widgetShownIn(native);
      if (!window || !inItsClose(*window)) return false;
      // A window in its close already (its Cancel waiting on the device, say) never hands the close
      // on to the widget, and Qt would take the native window from under it. Its own close() has
      // nothing left to do there: while the program is not closing, this is the user's close.
      fromWindowSystem = !ProgramClosing();
    } else if (!window || !window->isWindow()) {
      return false;
    }
    event->ignore();
    // The user leaves the program rather than wait for the device or another copy: it closes as on
    // a signal, which cuts this wait. Begun at once, so that nothing the wait was for shows, also when the wait's
    // own end is queued already.
    const bool leaves = on_ == WaitOn::Device ? fromWindowSystem || CloseEndsProgram(*window)
                                              : on_ == WaitOn::OtherCopy && CloseEndsProgram(*window);
    if (leaves && (programClosing_ || QueueProgramClose())) {
      programClosing_ = true;
      BeginProgramClose();
      return true;
    }
    keep(*window);
    // No window waits for another copy once the user closed one: the close goes ahead at once.
    if (on_ == WaitOn::OtherCopy && platform::cutOtherCopyWait()) loop_.quit();
    return true;
  }

  // Each kept close, once the event loop turns again: after the code that waited has
  // returned, or inside a box it opens. Of a dialog's own done() only the close is left to do: the
  // rest ran when it was called, and a close in its place would turn an accept into a rejection.
  void carryOutCloses() {
    for (const KeptClose& kept : closed_) {
      QPointer<QWidget> window = kept.window;
      if (!window) continue;
      QMetaObject::invokeMethod(
          window,
          [window, byDone = kept.byDone] {
            auto* dialog = qobject_cast<QDialog*>(window.data());
            if (dialog && byDone) {
              finishDone(*dialog);
            } else if (window) {
              window->close();
            }
          },
          Qt::QueuedConnection);
    }
  }

 private:
  struct KeptClose {
    QPointer<QWidget> window;
    // The close of a dialog's own done(), which went on to report its result; false for a plain close.
    bool byDone = false;
    // The close came just now: a done() that made it reports its result before the loop turns.
    bool resultMayFollow = false;
  };

  // The first close of a window is the one that counts: a later one would have found it closed.
  void keep(QWidget& window) {
    if (std::any_of(closed_.begin(), closed_.end(), [&](const KeptClose& kept) { return kept.window == &window; }))
      return;
    const bool finishing = gFinishingDone == &window;
    closed_.push_back({&window, finishing, !finishing});
    auto* dialog = qobject_cast<QDialog*>(&window);
    if (!dialog || finishing) return;
    // A dialog's done(r) sends its close first and, with the close refused, still reports r; its plain
    // close() reports nothing.
    const std::size_t index = closed_.size() - 1;
    connect(dialog, &QDialog::finished, this, [this, index](int) {
      KeptClose& kept = closed_[index];
      if (kept.resultMayFollow) kept.byDone = true;
      kept.resultMayFollow = false;
    });
    QMetaObject::invokeMethod(this, [this, index] { closed_[index].resultMayFollow = false; }, Qt::QueuedConnection);
  }

  bool inBoxOpenedMeanwhile(QObject* target) const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != modalAtStart_ && isIn(target, modal);
  }

  WaitOn on_;
  QEventLoop& loop_;
  bool programClosing_ = false;
  std::vector<KeptClose> closed_;
  QPointer<QWidget> modalAtStart_ = QApplication::activeModalWidget();
};

}  // namespace

void execWithoutUserInput(QEventLoop& loop, WaitOn on) {
  WaitFilter filter(on, loop);
  qApp->installEventFilter(&filter);
  loop.exec();
  qApp->removeEventFilter(&filter);
  filter.carryOutCloses();
}

}  // namespace tavix::gui
