#pragma once

#include "sysdlg/sheet/page_contract.h"

class QTreeWidget;

namespace tavix::sysdlg {

// The Online User Info page: who is logged in to the device, as "ONLINE" had it when the sheet
// opened; "Info Refresh" fetches the section again. It changes nothing on the device.
class COnlineUserPage : public ConfigPage {
 public:
  COnlineUserPage(PageRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnInfoRefresh();
  void fillRows();
  void sizeColumns();
  void sizeNameColumn();

  const PageContext& context_;
  QTreeWidget* list_;
};

}  // namespace tavix::sysdlg
