#pragma once

#include <string>

#include "platform/types.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The General page's values: this program's turbo repeat step, the download limit of the server
// log, and the device title and channel names with what the page loaded, so that the sender
// writes only what the user changed.
struct GeneralRecord : PageRecord {
  explicit GeneralRecord(const KernelObject& app);
  // The turbo step as the page left it; a stored step the list cannot show is written back as it was.
  void applyLocalSettings(KernelObject& app) const override;

  BYTE turboStep = 0;
  int maxLogList = 300;
  std::string title, loadedTitle;
  std::string channel1Name, channel2Name, loadedChannel1Name, loadedChannel2Name;
  bool titleEdited = false;
  bool channel1Edited = false;
  bool channel2Edited = false;
};

// The General page's sender: an edited title that differs from the loaded one into "SYSTEM" and the
// main window's title; each edited channel name that differs into its "RS485" field (a name the user
// left alone stays as the device has it). Results are not checked. 0.
int StoreGeneral(GeneralRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
