#pragma once

#include "sysdlg/pages/dvr/camera_record.h"
#include "sysdlg/sheet/page_contract.h"

class QTreeWidget;

namespace tavix::sysdlg {

// The "DVR" page of a recorder: each channel's title, picture values, covert and record switches,
// changed in the row editor.
class CameraPage : public ConfigPage {
 public:
  CameraPage(CameraRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override {}

 private:
  void EditRow(int row);
  void ShowRow(int row);
  void WriteRow(int row);

  CameraRecord& record_;
  const PageContext& context_;
  QTreeWidget* list_;
};

}  // namespace tavix::sysdlg
