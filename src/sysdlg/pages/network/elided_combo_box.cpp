#include "sysdlg/pages/network/elided_combo_box.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace tavix::sysdlg {
namespace {

// The style's label keeps a pixel free on each side of the edit field; an entry's text in the open
// list sits between margins of a few pixels.
constexpr int kLabelInset = 2;
constexpr int kEntryMargins = 16;

}  // namespace

int ElidedComboBox::fieldWidth() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() -
         kLabelInset;
}

QString ElidedComboBox::shownText() const {
  return fontMetrics().elidedText(currentText(), Qt::ElideRight, fieldWidth());
}

int ElidedComboBox::popupWidth() const {
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, view()->fontMetrics().horizontalAdvance(itemText(i)));
  return widest + kEntryMargins + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * view()->frameWidth();
}

void ElidedComboBox::showPopup() {
  view()->setMinimumWidth(popupWidth());
  QComboBox::showPopup();
}

void ElidedComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.currentText = shownText();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace tavix::sysdlg
