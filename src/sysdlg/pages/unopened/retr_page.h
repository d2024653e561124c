#pragma once

#include "sysdlg/sheet/page_contract.h"
#include "sysdlg/pages/unopened/retr_record.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tavix::sysdlg {

// The R.E.T.R. page: the connection-check address, remote recording on or off and a daily or
// weekly time limit. Its quality, resolution, on/off and trigger-time controls exist hidden and
// disabled; their handlers work when driven. No family's sheet shows the page.
class CAlarmTriggerPage : public ConfigPage {
 public:
  CAlarmTriggerPage(RetrRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;

 private:
  QRadioButton* radio(int id) const;
  // Checks `id` and unchecks the others of its group, as a click does.
  void checkOnly(int id, std::initializer_list<int> group);
  void OnEnable(BYTE on);
  void OnQuality(int quality);
  void OnResolution(int resolution);
  void OnOnOff(int onOff);
  void OnChangeTime(QLineEdit* edit, std::int32_t& value, int maximum);

  RetrRecord& record_;
  QLineEdit* address_;
  QComboBox* timeLimit_;
  QComboBox* triggerTime_;
  QLineEdit* hour_;
  QLineEdit* minute_;
};

}  // namespace tavix::sysdlg
