#pragma once

#include <QDialog>

#include "sysdlg/pages/dvr/device_rules.h"

class QComboBox;
class QLineEdit;

namespace tavix::sysdlg {

// "Edit": one channel of the Device page. OK refuses, with a message and the dialog kept open, an
// empty bus ID or one above 255.
class CDeviceEditDlg : public QDialog {
 public:
  CDeviceEditDlg(int row, const BusDevice& device, QWidget* parent);

  BusDeviceChoice choice() const;
  void accept() override;

 private:
  QComboBox* type_;
  QLineEdit* id_;
  QComboBox* protocol_;
  QComboBox* rate_;
};

}  // namespace tavix::sysdlg
