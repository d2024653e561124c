#pragma once

#include <QComboBox>

namespace tavix::sysdlg {

// A drop-down list whose closed box ends a text too long for it with "…" instead of cutting it
// mid-letter, and whose open list is as wide as its longest entry.
class ElidedComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

  // The current entry as the closed box shows it.
  QString shownText() const;
  // The width the open list takes: the longest entry whole, beside the list's scroll bar.
  int popupWidth() const;

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int fieldWidth() const;
};

}  // namespace tavix::sysdlg
