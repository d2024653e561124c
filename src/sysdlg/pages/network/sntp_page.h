#pragma once

#include "sysdlg/pages/network/sntp_record.h"
#include "sysdlg/sheet/page_contract.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

namespace tavix::sysdlg {

// The Server Time Config page: the device's clock from an SNTP server (named or its own choice) in
// a time zone, or set by the user here. "Sync Time" sends the choice at once; APPLY stores it in
// "SNTP".
class CSNTPPage : public ConfigPage {
 public:
  CSNTPPage(SntpRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;
  unsigned leaveCheck() override;

 private:
  void OnMode(BYTE mode);
  void OnAutomatic(bool automatic);
  void OnSyncTime();

  SntpRecord& record_;
  const PageContext& context_;
  QRadioButton* fromServer_;
  QRadioButton* byUser_;
  QComboBox* zone_;
  QRadioButton* namedServer_;
  QRadioButton* automatic_;
  QLineEdit* server_;
  QDateEdit* date_;
  QTimeEdit* time_;
};

// The SNTP sender: the server (when the no-server choice or the text changed), the zone and the mode,
// each when it differs from the snapshot, into "SNTP", which is then sent; a failure shows 4012. 0.
int StoreSntp(SntpRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
