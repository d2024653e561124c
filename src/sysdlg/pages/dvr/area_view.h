#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "sysdlg/pages/dvr/area_mouse.h"
#include "sysdlg/pages/dvr/area_picture.h"

namespace tavix::sysdlg {

// The area editor's picture: the channel's live picture stretched under the 16 x 12 grid, composed
// from the clean picture at each paint, with the mouse toggling cells of `area`.
// Nothing is drawn, and the mouse does nothing, before the first picture has arrived.
class AreaView : public QWidget {
 public:
  using PictureSource = std::function<std::optional<PreviewPicture>()>;
  AreaView(tavix::sections::MotionGrid& area, int viewHeight, int rowHeight, PictureSource source, QWidget* parent);

  // A new clean picture is ready.
  void pictureArrived();
  bool pictureShown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Runs a mouse step and repaints only the cells whose look it changed.
  void Follow(const std::function<bool()>& step);

  tavix::sections::MotionGrid& area_;
  AreaMouse mouse_;
  PictureSource source_;
  bool shown_ = false;
};

}  // namespace tavix::sysdlg
