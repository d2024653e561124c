#pragma once

#include <array>
#include <string>

#include "sysdlg/pages/network/mail_record.h"
#include "sysdlg/sheet/page_contract.h"

class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace tavix::sysdlg {

// The Mail page: server, sender, verification with its credentials, and the four alarm addresses
// edited through "Mail Account Edit".
class MailPropertyPage : public ConfigPage {
 public:
  MailPropertyPage(MailRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;
  unsigned leaveCheck() override;

 private:
  void OnAdd();
  void OnDelete();
  void OnEdit();
  void OnVerify(BYTE verify);
  // The address list's rows into the record.
  void takeAddresses();

  MailRecord& record_;
  const PageContext& context_;
  QLineEdit* server_;
  QLineEdit* mailFrom_;
  QRadioButton* verifyYes_;
  QRadioButton* verifyNo_;
  QLineEdit* user_;
  QLineEdit* password_;
  QTreeWidget* addresses_;
  // The bare address of each field as loaded.
  std::array<std::string, 4> loadedAddresses_;
};

}  // namespace tavix::sysdlg
