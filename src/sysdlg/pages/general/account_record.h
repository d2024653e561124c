#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/kernel_object.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The Account page's values: the account table packed from row 0, the maximum number of users, and
// the row of the account the client is logged in with (-1 when none matched at load). That row
// stays the logged-in account through a rename: its new name and password become the login's only
// once the device took "SECURE". Each row remembers the slot it was loaded from and the texts read
// there, so that a name or password nobody changed goes back as its bytes, wherever the row moved.
struct AccountOrigin {
  int slot = -1;  // -1: added on the page
  std::string name, password;
};

struct AccountRecord : PageRecord {
  std::array<tavix::app::UserAccountRow, 5> rows{};
  std::array<AccountOrigin, 5> origins{};
  int count = 0;
  std::uint32_t maxUsers = 5;
  bool accountsChanged = false;
  int ownRow = -1;
};

// The Account page's sender: every row into "SECURE" when the table changed (rows not in use
// cleared; a name or password as loaded copied from its slot byte for byte), the maximum when it differs from the device's; "SECURE" is sent when anything was written.
// On the device's 200 the login takes the own row's name and password; a failure shows "Set the
// system config is failed" and leaves the login as it was. 0.
int StoreAccount(AccountRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
