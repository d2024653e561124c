#pragma once

#include <QDialog>

#include "platform/types.h"

class QLineEdit;
class QPushButton;

// "Select PTZ device": the operator types the number of the PTZ camera the keys should
// drive. Results: 1 OK (the number taken from the field), 2 CANCEL, 20 ESC (back to the
// recorder; not offered while the recorder itself is driven).
class CSelectPtzDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;
  static constexpr int kResultEsc = 20;

  // `slaveCurrent`: the recorder is driven now, so there is nothing to go back to.
  CSelectPtzDlg(QWidget* parent, int ptzNumber, bool slaveCurrent, float displayScale);

  int m_nPtzNumber = 0;

  // Esc and the window's close are CANCEL.
  void reject() override { done(kResultCancel); }

 private:
  void OnOK();

  QLineEdit* number_;
};
