#include "gui/display_end.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <atomic>

#include "gui/gui_inbox.h"

namespace tavix::gui {
namespace {

// How both of Qt's X11 warnings before its exit(1) begin: its own check of the connection, and
// the handler it gives Xlib for a lost server.
constexpr char kBrokenConnection[] = "The X11 connection broke";
// The category of a plain qWarning(), which both of them are.
constexpr char kDefaultCategory[] = "default";

// Read by whichever thread logs or registers a category.
std::atomic<QtMessageHandler> g_handlerBefore{nullptr};
std::atomic<QLoggingCategory::CategoryFilter> g_filterBefore{nullptr};
// Whether the user's logging rules let warnings of the default category through.
std::atomic<bool> g_defaultWarningsAllowed{true};
std::function<void()> g_closeAtDisplayEnd;
std::atomic<bool> g_displayGone{false};

bool isDefaultCategory(const char* category) { return !category || qstrcmp(category, kDefaultCategory) == 0; }

// Qt drops a default-category warning its rules turn off before any handler sees it: the rules'
// verdict is kept for the handler, and the warnings come through.
void letDefaultWarningsThrough(QLoggingCategory* category) {
  // Inside installFilter the filter before is not known yet; it has set the category already.
  if (const QLoggingCategory::CategoryFilter before = g_filterBefore.load()) before(category);
  if (!isDefaultCategory(category->categoryName())) return;
  g_defaultWarningsAllowed = category->isWarningEnabled();
  category->setEnabled(QtWarningMsg, true);
}

void takeDisplayEndWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const bool silenced = type == QtWarningMsg && isDefaultCategory(context.category) && !g_defaultWarningsAllowed;
  if (const QtMessageHandler before = g_handlerBefore.load(); before && !silenced) before(type, context, text);
  if (type != QtWarningMsg || !text.startsWith(QLatin1String(kBrokenConnection))) return;
  // The close touches the windows; another thread's exit() cannot be met here.
  if (!isGuiThread() || g_displayGone.exchange(true)) return;
  if (g_closeAtDisplayEnd) g_closeAtDisplayEnd();
}

}  // namespace

DisplayEnd::DisplayEnd(std::function<void()> close) {
  g_closeAtDisplayEnd = std::move(close);
  // The handler first: a warning the filter lets through never reaches the handler before unjudged.
  g_handlerBefore = qInstallMessageHandler(takeDisplayEndWarning);
  g_filterBefore = QLoggingCategory::installFilter(letDefaultWarningsThrough);
  // Once more now that the filter before is known: a category another thread registered in between
  // missed the user's rules.
  QLoggingCategory::installFilter(letDefaultWarningsThrough);
}

DisplayEnd::~DisplayEnd() {
  // The filter first, so the rules drop again what the handler would have held back.
  QLoggingCategory::installFilter(g_filterBefore.load());
  g_filterBefore = nullptr;
  g_defaultWarningsAllowed = true;
  qInstallMessageHandler(g_handlerBefore);
  g_handlerBefore = nullptr;
  g_closeAtDisplayEnd = {};
  // For a program that runs its windows again in one process (the tests).
  g_displayGone = false;
}

bool DisplayGone() { return g_displayGone.load(); }

}  // namespace tavix::gui
