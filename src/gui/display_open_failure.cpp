#include "gui/display_open_failure.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace tavix::gui {
namespace {

QtMessageHandler g_previous = nullptr;

QByteArray environmentValue(const char* name) {
  const QByteArray value = qgetenv(name);
  return value.isEmpty() ? QByteArray("(not set)") : '"' + value + '"';
}

// Qt's own warning before the fatal message has said why; the fatal one only suggests reinstalling.
void tellDisplayFailure(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    if (g_previous) g_previous(type, context, text);
    return;
  }
  const QByteArray platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? QByteArray("the default")
                                                                             : qgetenv("QT_QPA_PLATFORM");
  const QByteArray told = "Tavix: no display could be opened (platform " + platform + ", DISPLAY " +
                          environmentValue("DISPLAY") + ", WAYLAND_DISPLAY " + environmentValue("WAYLAND_DISPLAY") +
                          ")\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, told.constData(), static_cast<size_t>(told.size()));
  // Nothing is open yet that an exit would have to finish: no core, no handlers of a half-made start.
  ::_exit(1);
}

}  // namespace

void TellDisplayFailureWhileOpening() { g_previous = qInstallMessageHandler(tellDisplayFailure); }

void DisplayOpened() { qInstallMessageHandler(g_previous); }

}  // namespace tavix::gui
