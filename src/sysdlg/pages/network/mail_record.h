#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The Mail page's values: sender, server, credentials and verification, and the alarm addresses
// (bare, at most four) with whether the user changed the list. Texts are the device's bytes. Each
// address row also names the field it was loaded from while it is still the text read there (-1 for
// a row added or changed on the page), so that it goes back as its bytes.
struct MailRecord : PageRecord {
  std::string mailFrom;
  std::string server;
  std::string password;
  std::string user;
  BYTE verify = 0;
  std::vector<std::string> addresses;
  std::vector<int> addressSlots;
  bool addressListChanged = false;
};

// The Mail page's sender: a changed sender split over "SMTP" and the device's extension section,
// changed server, credentials and verification, and a changed address list (the four fields cleared,
// then each row in stored form, or copied from its field when loaded and unchanged); sends
// "SMTP", "SNTP", "SYSTEM" as marked, and the first failure shows 4012 and ends it. 0.
int StoreMail(MailRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
