#pragma once

#include "sysdlg/pages/general/file_path_record.h"
#include "sysdlg/sheet/page_contract.h"

class QLineEdit;

namespace tavix::sysdlg {

// The File Path page: where recordings and snapshots go and which sound the alarm plays. The sound
// row shows only where alarms with sound exist (a linked alarm recorder, K47R, P20T, H6N family).
class RecordPage : public ConfigPage {
 public:
  RecordPage(FilePathRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;

 private:
  void OnModifyFolder(QLineEdit& edit);
  void OnModifyAlarmWav();

  FilePathRecord& record_;
  const PageContext& context_;
  QLineEdit* snapshot_;
  QLineEdit* recordFolder_;
  QLineEdit* sound_;
};

}  // namespace tavix::sysdlg
