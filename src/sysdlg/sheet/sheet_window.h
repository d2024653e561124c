#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

#include "gui/window_message_bridge.h"
#include "sysdlg/sheet/sheet_geometry.h"

class QPushButton;
class QTreeWidget;

namespace tavix::sysdlg {

class MySystemDialog;
class PageFrame;

// The sheet's window: the page tree, the page frame, the banner under the tree, the progress bar
// and the sheet's own buttons, at the places SheetRects gives. It hands every action to the sheet
// and, once detached, does nothing.
class SheetWindow : public QDialog {
 public:
  SheetWindow(MySystemDialog& sheet, QWidget* parent, const SheetRects& rects, const QString& banner, bool apply,
              bool reboot);
  ~SheetWindow() override;

  QTreeWidget* tree() const { return tree_; }
  PageFrame* frame() const { return frame_; }
  QPushButton* button(int id) const;
  const SheetRects& rects() const { return rects_; }
  // Where the pages go, below the frame's caption.
  QRect pageRect() const;
  // Posting to it reaches the sheet's message table.
  tavix::platform::WindowHandle handle() const { return registration_.handle(); }

  void detach();
  // Esc: EXIT, while EXIT is enabled.
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // EXIT (8000), APPLY (8001) and REBOOT (8002).
  void OnButton(int id);
  void OnDownloadNotify(std::uintptr_t, std::intptr_t);
  void OnSntpChanged(std::uintptr_t, std::intptr_t);
  void paintBanner(QPainter& painter);
  void paintProgress(QPainter& painter);

  static const tavix::gui::MessageRoute<SheetWindow> kMessageRoutes[];

  MySystemDialog* sheet_;
  SheetRects rects_;
  QString banner_;
  QTreeWidget* tree_;
  PageFrame* frame_;
  tavix::gui::WindowRegistration registration_;
};

// The banner's text for the model: "Video Server", "16CH DVR", "8CH DVR", "4CH DVR", "DVR Setting"
// or none.
QString BannerTextOf(std::string_view productId);

}  // namespace tavix::sysdlg
