#pragma once

#include <QDialog>

#include <array>

#include "sysdlg/pages/dvr/camera_rules.h"

class QComboBox;
class QLineEdit;

namespace tavix::sysdlg {

// "Edit": one channel of the DVR page. Values are kept within 0-255 as typed; the title keeps the
// characters the device shows, takes only digits and capitals as typed, and refuses a change that
// would make it longer than 6 bytes: with message 4112 while each of its letters is a byte, else with
// one that says bytes are counted.
class CCameraEditDlg : public QDialog {
 public:
  CCameraEditDlg(int row, const CameraRow& values, QWidget* parent);

  CameraChoice choice() const;

 private:
  CameraRow initial_;
  QLineEdit* title_;
  std::array<QLineEdit*, 4> values_{};
  QComboBox* covert_;
  QComboBox* record_;
};

}  // namespace tavix::sysdlg
