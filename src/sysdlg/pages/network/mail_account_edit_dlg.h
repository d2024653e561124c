#pragma once

#include <QDialog>

#include <string>
#include <string_view>

class QLabel;
class QLineEdit;

namespace tavix::sysdlg {

// "Mail Account Edit": one alarm address, opened with the device's bytes of it. What is typed or
// pasted is refused whole, naming the field, when it does not fit or the address's encoding cannot
// hold it. OK refuses, with a message and the text kept, a changed address whose stored form would not
// fit the device's 47 characters; the address it opened with is always accepted.
class CMailAccountEditDlg : public QDialog {
 public:
  CMailAccountEditDlg(const QString& label, std::string_view address, QWidget* parent);

  // The address as shown, and as its bytes: those it opened with while it is unchanged, else the
  // text in the encoding they came in.
  QString address() const;
  std::string addressBytes() const;
  QLineEdit* edit() const { return edit_; }

  void accept() override;

 private:
  std::string original_;
  QLineEdit* edit_;
};

}  // namespace tavix::sysdlg
