#pragma once

#include <array>
#include <vector>

#include "net/dvr_record_settings.h"
#include "sysdlg/sheet/page_contract.h"

class QComboBox;
class QRadioButton;

namespace tavix::sysdlg {

// The Record Setting page's values: what "/GetRecordSetting.cgi" gave and what the page shows.
struct DvrRecordRecord : PageRecord {
  bool loaded = false;
  tavix::net::DvrRecordValues values{};
  tavix::net::DvrRecordChoices choices;
};

// Manual, event and timer recording with their rates, overwrite, picture size, quality and the
// IPS share, read when the page is first shown and sent by APPLY's record step.
class DVRRecordPage : public ConfigPage {
 public:
  DVRRecordPage(DvrRecordRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;

 private:
  void FillIpsLists(int mode);
  void OnPictureSize(int mode);
  void SetShare(int fix);

  DvrRecordRecord& record_;
  const PageContext& context_;
  std::array<QRadioButton*, 8> yesNo_{};  // manual, event, timer, overwrite: YES then NO
  std::array<bool, 4> yesPicked_{};        // YES clicked since the states were read
  std::array<QRadioButton*, 3> size_{};
  QComboBox* manualRate_;
  QComboBox* eventRate_;
  QComboBox* timerRate_;
  QComboBox* quality_;
  QRadioButton* fix_;
  QRadioButton* group_;
  std::vector<QWidget*> controls_;
};

int StoreDvrRecord(DvrRecordRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
