#pragma once

#include <array>

#include "sysdlg/pages/alarm/alarm_record.h"
#include "sysdlg/sheet/page_contract.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace tavix::sysdlg {

// The Alarm page: the alarm trigger and how it reports, pictures after an alarm, how long it lasts,
// on K47R the camera of each alarm input, and two local options (record on alarm, switch the live
// view to the alarm channel). "Alarm\nRefresh" clears the live stream's alarm indication.
class AlarmPropertyPage : public ConfigPage {
 public:
  AlarmPropertyPage(AlarmRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;

 private:
  void OnEnable();
  void OnDisable();
  void ShowMethod();
  void ShowSources();

  AlarmRecord& record_;
  const PageContext& context_;
  QRadioButton* enable_;
  QRadioButton* disable_;
  QCheckBox* email_;
  QCheckBox* ftp_;
  QComboBox* postNumbers_;
  QComboBox* duration_;
  QCheckBox* autoSwitch_;
  QRadioButton* recordOn_;
  QRadioButton* recordOff_;
  std::array<QRadioButton*, 8> sources_{};
};

}  // namespace tavix::sysdlg
