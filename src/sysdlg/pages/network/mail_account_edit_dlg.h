#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace tavix::sysdlg {

// "Mail Account Edit": one alarm address. OK refuses, with a message and the text kept, a changed
// address whose stored form would not fit the device's 47 characters; the address it opened with is
// always accepted.
class CMailAccountEditDlg : public QDialog {
 public:
  CMailAccountEditDlg(const QString& label, const QString& address, QWidget* parent);

  QString address() const;
  QLineEdit* edit() const { return edit_; }

  void accept() override;

 private:
  QString original_;
  QLineEdit* edit_;
};

}  // namespace tavix::sysdlg
