#pragma once

#include "sysdlg/pages/network/ftp_record.h"
#include "sysdlg/sheet/page_contract.h"

class QLineEdit;

namespace tavix::sysdlg {

// The FTP page: server, user name, password, port and directory of the alarm-picture upload. The
// site list of the template stays hidden and disabled, with no handlers.
class FTPPropertyPage : public ConfigPage {
 public:
  FTPPropertyPage(FtpRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;
  unsigned leaveCheck() override;

 private:
  void OnChangePort(const QString& typed);

  FtpRecord& record_;
  const PageContext& context_;
  QLineEdit* server_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLineEdit* port_;
  QLineEdit* directory_;
};

}  // namespace tavix::sysdlg
