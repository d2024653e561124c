/*
 * Builds and paints the sheet's window and forwards what happens in it to the MySystemDialog it
 * was made for. The constructor lays out the page tree, the page frame and the buttons that are
 * shown, all from SheetRects. Button clicks, Esc, the window's close, Ctrl+Tab steps and the two
 * routed window messages all reach the sheet through sheet_, and each forward checks sheet_ first,
 * so after detach() nulls it the window only paints its banner. paintEvent draws the banner every
 * time, and the progress bar only while the sheet's progress status says it is shown. The
 * constructor installs an application-wide event filter, and the destructor removes it.
 */
#include "sysdlg/sheet/sheet_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include "gui/main_window_close.h"
#include "net/device_model.h"
#include "platform/window_message_ids.h"
#include "res/string_table.h"
#include "sysdlg/sheet/page_frame.h"
#include "sysdlg/sheet/system_dialog.h"

namespace tavix::sysdlg {
namespace {

// Looks up a string-table entry by its id and decodes it as UTF-8.
QString TableText(unsigned id) { return QString::fromUtf8(tavix::res::LoadStringText(id)); }

// Draws a one-pixel outline: the top and left edges in the first colour, the bottom and right
// edges in the second. It uses QRect's inclusive right() and bottom(), so the lines stay inside r.
void Draw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  painter.setPen(topLeft);
  painter.drawLine(r.left(), r.top(), r.right(), r.top());
  painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
  painter.setPen(bottomRight);
  painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// After the fill, two outlines are drawn one pixel apart, so the frame is two pixels thick and
// lies inside the box's bounds.
void DrawFramedBox(QPainter& painter, const QRect& r, const QColor& fill, const QColor& light, const QColor& dark) {
  painter.fillRect(r, fill);
  Draw3dRect(painter, r, light, dark);
  Draw3dRect(painter, r.adjusted(1, 1, -1, -1), light, dark);
}

}  // namespace

// The table dispatchWindowMessage searches from event(); both handlers ignore the two message
// parameters.
const tavix::gui::MessageRoute<SheetWindow> SheetWindow::kMessageRoutes[] = {
    {WM_SHOW_BACKUP_PAGE, &SheetWindow::OnDownloadNotify},
    {WM_SNTP_CHANGED, &SheetWindow::OnSntpChanged},
};

QString BannerTextOf(std::string_view productId) {
  // The tests run in order, so a K47R or P20T id gets "Video Server" before any other test. An id
  // that matches nothing gives an empty string, and paintBanner then draws only the framed box.
  if (productId == "K47R" || IsP20TModel(productId)) return "Video Server";
  if (productId == "K41R") return "16CH DVR";
  if (productId == "K43R") return "8CH DVR";
  if (productId == "K45R") return "4CH DVR";
  if (IsH6NFamily(productId)) return "DVR Setting";
  return {};
}

SheetWindow::SheetWindow(MySystemDialog& sheet, QWidget* parent, const SheetRects& rects, const QString& banner,
                         bool apply, bool reboot)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      sheet_(&sheet),
      rects_(rects),
      banner_(banner),
      tree_(new QTreeWidget(this)),
      frame_(new PageFrame(this)),
      registration_(this) {
  setModal(false);
  setWindowTitle(TableText(3027));
  // The window's size is fixed to the computed sheet rectangle, because every child below is
  // placed at an absolute position inside it.
  setFixedSize(rects.sheet);
  tree_->setObjectName("32494");
  tree_->setAccessibleName("PageTree");
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  // Narrow steps and a narrow face keep the longest captions whole in the 150-pixel column.
  tree_->setIndentation(12);
  QFont treeFont("Arial");
  // For a font sized in pixels, pointSizeF() is -1, so the tree falls back to 9 points. Otherwise
  // the size is scaled, e.g. a 10-point window font gives 9.5 points.
  treeFont.setPointSizeF(font().pointSizeF() > 0 ? font().pointSizeF() * 0.95 : 9.0);
  tree_->setFont(treeFont);
  tree_->setGeometry(rects.tree.rect());
  frame_->setGeometry(rects.pageArea.rect());
  // The caption strip is one line of the window's font plus 8 pixels. pageRect() reads this height
  // back, so it must be set before any page is placed.
  frame_->SetCaptionHeight(fontMetrics().height() + 8);
  struct ButtonPlace {
    int id;
    const Edges& place;
    bool shown;
  };
  // EXIT is always made; APPLY and REBOOT are made only when their constructor flags are set, and
  // for an absent button, button() returns null.
  const ButtonPlace buttons[] = {{8000, rects.exit, true}, {8001, rects.apply, apply}, {8002, rects.reboot, reboot}};
  for (const ButtonPlace& b : buttons) {
    if (!b.shown) continue;
    auto* button = new QPushButton(TableText(static_cast<unsigned>(b.id)), this);
    // The id doubles as the object name, which is how button() finds the button with findChild.
    button->setObjectName(QString::number(b.id));
    // Turning off auto-default means Enter pressed in a page's field does not press a sheet
    // button.
    button->setAutoDefault(false);
    button->setGeometry(b.place.rect());
    connect(button, &QPushButton::clicked, this, [this, id = b.id] { OnButton(id); });
    // EXIT, like Esc, closes the sheet during a page's wait for another copy, which then ends.
    if (b.id == 8000) tavix::gui::MarkDialogCloseKey(*button);
  }
  // The filter sees key presses for the whole application; eventFilter narrows them to this
  // window.
  qApp->installEventFilter(this);
}

SheetWindow::~SheetWindow() { qApp->removeEventFilter(this); }

// Null for a button that was never made, such as APPLY when the apply flag was false.
QPushButton* SheetWindow::button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

QRect SheetWindow::pageRect() const {
  // The page area shrinks by 6 pixels on the left, right and bottom, and by the caption height
  // plus 7 at the top. For example, with a 22-pixel caption, a page area whose top is at 10 places
  // its pages from y 39.
  return rects_.pageArea.rect().adjusted(6, frame_->captionHeight() + 7, -6, -6);
}

// The table maps each id to a member of the sheet. An unknown id, or a window that has been
// detached, does nothing.
void SheetWindow::OnButton(int id) {
  struct Command {
    int id;
    void (MySystemDialog::*run)();
  };
  static constexpr Command kCommands[] = {{8000, &MySystemDialog::OnClickOK},
                                          {8001, &MySystemDialog::OnClickApply},
                                          {8002, &MySystemDialog::OnClickReboot}};
  for (const Command& command : kCommands)
    if (command.id == id && sheet_) {
      (sheet_->*command.run)();
      return;
    }
}

// QDialog::reject is never called, so Esc cannot merely hide the window; while EXIT is disabled or
// absent, Esc does nothing.
void SheetWindow::reject() {
  // The window ends through the sheet, never only hidden, so the sheet's flag comes down with it.
  if (QPushButton* exit = button(8000); exit && exit->isEnabled()) OnButton(8000);
}

// Once sheet_ is null, clicks, keys, closes, routed messages and the progress paint are all
// ignored. The registration is released as well. The sheet calls this before it hides or deletes
// the window.
void SheetWindow::detach() {
  sheet_ = nullptr;
  registration_.release();
}

bool SheetWindow::event(QEvent* event) {
  // A routed window message is consumed here; every other event takes QDialog's usual path.
  if (tavix::gui::dispatchWindowMessage<SheetWindow>(*this, kMessageRoutes, event)) return true;
  return QDialog::event(event);
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are looked at, and only while the window is attached; returning false passes
  // the event on to its target.
  if (event->type() != QEvent::KeyPress || !sheet_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // isAncestorOf stops at window boundaries, so keys aimed at other windows pass untouched,
  // including dialogs parented to this one.
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (!(key->modifiers() & Qt::ControlModifier)) return false;
  // Ctrl+Tab steps forward. Ctrl+Shift+Tab arrives as Key_Backtab, or as Key_Tab with Shift, and
  // steps back. Both are consumed, so focus does not move.
  if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
    sheet_->StepTree(true);
    return true;
  }
  if (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab) {
    sheet_->StepTree(false);
    return true;
  }
  return false;
}

void SheetWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBanner(painter);
  // A detached window draws only the banner; the progress bar appears only while the sheet's
  // status is shown.
  if (sheet_ && sheet_->progress()->shown()) paintProgress(painter);
}

void SheetWindow::paintBanner(QPainter& painter) {
  const QRect box = rects_.banner.rect();
  DrawFramedBox(painter, box, QColor(0, 50, 128), QColor(0, 100, 230), QColor(0, 25, 64));
  if (banner_.isEmpty()) return;
  QFont font("Times New Roman");
  font.setItalic(true);
  font.setWeight(QFont::Normal);
  // Seven tenths of the box high, smaller where the name would not fit across it.
  const QRect textBox = box.adjusted(4, 3, -4, 0);
  // For example, a banner 30 pixels high starts at 21 pixels. The loop drops one pixel at a time
  // while eliding would still cut the text, and stops at 6. The final draw then elides whatever
  // still does not fit.
  int pixels = std::max(1, rects_.banner.height() * 7 / 10);
  font.setPixelSize(pixels);
  while (pixels > 6 &&
         QFontMetrics(font, painter.device()).elidedText(banner_, Qt::ElideRight, textBox.width()) != banner_)
    font.setPixelSize(--pixels);
  painter.setFont(font);
  painter.setPen(QColor(255, 255, 0));
  painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop,
                   painter.fontMetrics().elidedText(banner_, Qt::ElideRight, textBox.width()));
}

void SheetWindow::paintProgress(QPainter& painter) {
  const Edges bar = rects_.progressBar;
  DrawFramedBox(painter, bar.rect(), QColor(0, 100, 255), QColor(0, 100, 255), QColor(0, 25, 64));
  // ProgressPictureOf turns the range and position into the filled part, the text and where the
  // text starts. When the fill is empty, no inner box is drawn.
  const ProgressPicture picture = ProgressPictureOf(bar, sheet_->progress()->range(), sheet_->progress()->position());
  if (picture.fill.width() > 0) {
    painter.fillRect(picture.fill.rect(), QColor(196, 255, 0));
    Draw3dRect(painter, picture.fill.rect(), QColor(100, 128, 0), QColor(255, 255, 0));
  }
  painter.setFont(font());
  painter.setPen(picture.textColor);
  // Left-aligned at the point the bar's text starts, as the progress thread places it.
  painter.drawText(QRect(picture.textAt, QSize(60, bar.height() - 3)), Qt::AlignLeft | Qt::AlignTop, picture.text);
}

void SheetWindow::closeEvent(QCloseEvent* event) {
  // The close is always accepted. The sheet's OnWindowClosed decides whether the window ends now
  // or after the current wait.
  event->accept();
  if (sheet_) sheet_->OnWindowClosed();
}

// On the routed message, an attached sheet switches to its network backup page.
void SheetWindow::OnDownloadNotify(std::uintptr_t, std::intptr_t) {
  if (sheet_) sheet_->OnDownloadNotify();
}

void SheetWindow::OnSntpChanged(std::uintptr_t, std::intptr_t) {
  if (sheet_) sheet_->OnSntpChanged();
}

}  // namespace tavix::sysdlg
