#pragma once

#include <array>
#include <vector>

#include "net/dvr_date_settings.h"
#include "sysdlg/sheet/page_contract.h"

class QComboBox;
class QDateEdit;
class QRadioButton;
class QTimeEdit;

namespace tavix::sysdlg {

// The Date page's values: what "/GetDvrDate.cgi" gave and what the controls showed at APPLY.
struct DvrDateRecord : PageRecord {
  bool loaded = false;
  tavix::net::DvrDateValues values{};
  tavix::net::DvrDateControls controls;
};

// The recorder's clock, date format and daylight-saving rule, read when the page is first shown
// and sent by APPLY's date step.
class DVRDatePage : public ConfigPage {
 public:
  DVRDatePage(DvrDateRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;

 private:
  void Show();
  void SetDateFormat(int format);
  void SetDaylight(bool on);

  DvrDateRecord& record_;
  const PageContext& context_;
  QDateEdit* date_;
  QTimeEdit* time_;
  QComboBox* format_;
  QRadioButton* on_;
  QRadioButton* off_;
  QComboBox* startWeek_;
  QComboBox* startDay_;
  QComboBox* startMonth_;
  QComboBox* endWeek_;
  QComboBox* endDay_;
  QComboBox* endMonth_;
  QTimeEdit* start_;
  QTimeEdit* end_;
  QTimeEdit* adjust_;
  // Whether a picker showed the value read or the user set it; one that did neither sends what
  // was read.
  bool dateShown_ = false;
  std::array<bool, 3> timeShown_{};
  bool daylightChosen_ = false;
  std::vector<QWidget*> controls_;
};

int StoreDvrDate(DvrDateRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
