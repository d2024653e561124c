/*
 * Lays out the Confirm Authority form: two length-limited line edits, the password one masked,
 * above an OK/CANCEL button box. The typed texts are copied into members only on accept, so
 * userName() and password() stay empty after a cancel.
 */
#include "login/confirm_authority_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CConfirmAuthorityDialog::CConfirmAuthorityDialog(QWidget* parent)
    : QDialog(parent), m_user(new QLineEdit(this)), m_password(new QLineEdit(this)) {
  setObjectName("285");
  setWindowTitle("Confirm Authority");
  m_user->setObjectName(QString::number(IDC_USER));
  // The limit applies to pasted text as well as typed text.
  m_user->setMaxLength(kMaxChars);
  m_password->setObjectName(QString::number(IDC_PASSWORD));
  m_password->setMaxLength(kMaxChars);
  m_password->setEchoMode(QLineEdit::Password);

  auto* form = new QFormLayout;
  form->addRow("User name :", m_user);
  form->addRow("Password :", m_password);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("1");
  ok->setDefault(true);
  buttons->addButton("CANCEL", QDialogButtonBox::RejectRole)->setObjectName("2");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setFixedWidth(280);
}

// The texts are taken before QDialog::accept, so they are already in place when the modal run
// returns.
void CConfirmAuthorityDialog::accept() {
  m_strUserName = m_user->text();
  m_strPassword = m_password->text();
  QDialog::accept();
}
