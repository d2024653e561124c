#pragma once

#include <array>

#include "net/recorder_page_rules.h"
#include "sysdlg/sheet/page_contract.h"

class QComboBox;
class QTimeEdit;

namespace tavix::sysdlg {

// The Timer Record page's values: the seven rows as loaded from "DVRREC" and as the controls
// give them at APPLY.
struct TimerRecordRecord : PageRecord {
  bool loaded = false;
  std::array<tavix::net::TimerRow, 7> loadedRows{};
  std::array<tavix::net::TimerRowControls, 7> controls{};
};

// The recorder's schedule: seven rows of a day choice and a start and end time.
class TimerRecordPage : public ConfigPage {
 public:
  TimerRecordPage(TimerRecordRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;

 private:
  TimerRecordRecord& record_;
  const PageContext& context_;
  std::array<QComboBox*, 7> days_{};
  std::array<QTimeEdit*, 7> starts_{};
  std::array<QTimeEdit*, 7> ends_{};
  // Whether a picker showed the stored word or the user set it.
  std::array<bool, 7> startShown_{};
  std::array<bool, 7> endShown_{};
};

int StoreTimerRecord(TimerRecordRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
