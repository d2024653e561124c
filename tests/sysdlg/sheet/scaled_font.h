#pragma once

#include <QApplication>
#include <QFont>

namespace tavix::test {

// A display at another scale: the application's font that many times larger while it lives (the
// sheet follows `fl_DisplayScale` for everything else it draws).
class ScaledFont {
 public:
  explicit ScaledFont(float scale) : saved_(QApplication::font()) {
    QFont font = saved_;
    font.setPointSizeF(font.pointSizeF() * scale);
    QApplication::setFont(font);
  }
  ~ScaledFont() { QApplication::setFont(saved_); }
  ScaledFont(const ScaledFont&) = delete;
  ScaledFont& operator=(const ScaledFont&) = delete;

 private:
  QFont saved_;
};

}  // namespace tavix::test
