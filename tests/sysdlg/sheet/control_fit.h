#pragma once

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace tavix::test {

// The visible controls of `top` drawn smaller than their own minimum size hint, as
// "class id: WxH < WxH". Parts of a spin box or a drop-down list are the compound's own business
// and are left out. A scroll area's hint asks room for both scroll bars whether it shows them or
// not, so a scroll area is judged by the scroll bars it shows.
inline std::vector<std::string> CrushedControls(const QWidget& top) {
  std::vector<std::string> crushed;
  for (const QWidget* w : top.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&top) || w->isWindow() || qobject_cast<const QAbstractScrollArea*>(w)) continue;
    bool part = false;
    for (const QObject* up = w->parent(); up && up != &top; up = up->parent())
      part = part || qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
             (qobject_cast<const QAbstractScrollArea*>(up) && !qobject_cast<const QScrollBar*>(w));
    if (part) continue;
    const QSize hint = w->minimumSizeHint();
    if (!hint.isValid() || (w->width() >= hint.width() && w->height() >= hint.height())) continue;
    crushed.push_back(QStringLiteral("%1 %2: %3x%4 < %5x%6")
                          .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(hint.width())
                          .arg(hint.height())
                          .toStdString());
  }
  return crushed;
}

}  // namespace tavix::test
