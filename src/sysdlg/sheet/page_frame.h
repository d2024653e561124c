#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

namespace tavix::sysdlg {

// The frame behind the shown page: a caption strip with the page's title across its top, painted
// as a gradient, and below it a message for a tree item without a page.
class PageFrame : public QWidget {
 public:
  explicit PageFrame(QWidget* parent);

  void SetCaptionHeight(int height);
  void SetCaptionText(const QString& text);
  void SetMessageText(const QString& text);
  QString captionText() const { return caption_; }
  int captionHeight() const { return captionHeight_; }

  // The strip, and the area below it (one pixel apart).
  QRect GetCaptionRect() const;
  QRect GetMessageRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int captionHeight_ = 0;
  QString caption_;
  QString message_;
};

// Paints the area from `start` at its left edge to `end` at its right edge, column by column.
void FillGradient(QPainter& painter, const QRect& area, const QColor& start, const QColor& end);

}  // namespace tavix::sysdlg
