#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// "Confirm Authority": the account that a network change or a reset of a device is sent
// with. Each text holds at most 15 characters.
class CConfirmAuthorityDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int IDC_USER = 1040;
  static constexpr int IDC_PASSWORD = 1043;
  static constexpr int kMaxChars = 15;

  explicit CConfirmAuthorityDialog(QWidget* parent = nullptr);

  QString userName() const { return m_strUserName; }
  QString password() const { return m_strPassword; }

  void accept() override;

 private:
  QLineEdit* m_user;
  QLineEdit* m_password;
  QString m_strPassword;
  QString m_strUserName;
};
