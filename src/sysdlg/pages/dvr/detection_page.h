#pragma once

#include "sysdlg/pages/dvr/detection_record.h"
#include "sysdlg/sheet/page_contract.h"

class QTreeWidget;

namespace tavix::sysdlg {

// The Detection page of a recorder: each channel's motion switch, detection values, motion area and
// alarm input polarity, changed in the row editor. Before the editor opens, the channel is brought
// onto the live stream.
class DetectionPage : public ConfigPage {
 public:
  DetectionPage(DetectionRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override {}

 private:
  void EditRow(int row);
  void ShowRow(int row);
  void WriteRow(int row);

  DetectionRecord& record_;
  const PageContext& context_;
  QTreeWidget* list_;
  bool normallyOpen_ = false;
};

}  // namespace tavix::sysdlg
