#pragma once

#include <QLineEdit>

class QFontMetrics;

namespace tavix::sysdlg {

// The path as a box `width` pixels wide shows it: whole when it fits, else with "…" in the
// folders so that the file name stays whole (and only a name too long on its own loses its
// middle).
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

// A path box: while the caret is elsewhere a path too long for the box is shown with "…" in its
// middle, the file name kept; its tooltip is the whole path. Its text is always the whole path,
// and the caret in it edits that.
class PathEdit : public QLineEdit {
 public:
  explicit PathEdit(QWidget* parent = nullptr);

  // The text as the box shows it while it does not have the caret.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect textRect() const;
};

}  // namespace tavix::sysdlg
