#pragma once

#include <QDialog>

#include <array>

#include "sysdlg/detection_rules.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavix::sysdlg {

// "Edit": one channel of the Detection page. LS, SS and TS are kept within 0-15 and RE within 0-61
// as typed. "Setup" shows SELECT ALL and CLEAR ALL, which select or clear the channel's whole
// motion area.
class CDetectionEditDlg : public QDialog {
 public:
  CDetectionEditDlg(int row, const DetectionRow& values, bool normallyOpenCapability, QWidget* parent);

  DetectionChoice choice() const;

 private:
  void OnSetup();

  QComboBox* detect_;
  std::array<QLineEdit*, 4> values_{};
  QComboBox* polarity_;
  QPushButton* setup_;
  QPushButton* selectAll_;
  QPushButton* clearAll_;
  DetectionRow initial_;
  tavix::sections::MotionGrid area_;
};

}  // namespace tavix::sysdlg
