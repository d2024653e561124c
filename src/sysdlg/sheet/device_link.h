#pragma once

#include <functional>

#include "net/cgi_query.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

class SectionSet;

// A request of the sheet with "Cookie" when the session has one.
CCgiQuery SessionQuery(BYTE command);

// The logged-in device and the message-box service, for the sheet's window: each request runs on a
// worker while the GUI thread waits without taking the user's input.
class DeviceLink : public SheetDevice {
 public:
  // `parent` gives the window message boxes belong to (it may be gone by then).
  DeviceLink(SectionSet& sections, std::function<QWidget*()> parent);

  int SendSection(tavix::sections::SectionId section) override;
  int FetchSection(tavix::sections::SectionId section) override;
  int SendRequest(BYTE command, const CCgiQuery& query, std::string* reply, DWORD replyCapacity) override;
  int SendCancel(BYTE command, const CCgiQuery& query) override;
  void ShowMessage(unsigned stringId) override;
  void ShowText(const QString& text) override;
  void Pause(std::uint32_t ms) override;
  void ShowChannel(int channel) override;
  void RunLocal(const std::function<void()>& work) override;

 private:
  SectionSet& sections_;
  std::function<QWidget*()> parent_;
};

}  // namespace tavix::sysdlg
