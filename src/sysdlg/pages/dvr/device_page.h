#pragma once

#include "sysdlg/pages/dvr/device_record.h"
#include "sysdlg/sheet/page_contract.h"

class QTreeWidget;

namespace tavix::sysdlg {

// The Device page of a recorder: what each channel's RS-485 line has attached, one row per channel,
// changed in the row editor.
class DevicePage : public ConfigPage {
 public:
  DevicePage(DeviceRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override {}

 private:
  void EditRow(int row);
  void ShowRow(int row);

  DeviceRecord& record_;
  const PageContext& context_;
  QTreeWidget* list_;
};

}  // namespace tavix::sysdlg
