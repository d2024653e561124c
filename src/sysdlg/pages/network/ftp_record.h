#pragma once

#include <cstdint>
#include <string>

#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The FTP page's values: the site the device uploads alarm pictures to. Texts are the device's bytes.
struct FtpRecord : PageRecord {
  std::string server;
  std::string password;
  std::uint16_t port = 21;
  std::string user;
  std::string directory;
};

// The FTP page's sender: each text that changed and fits its field, and a changed port, into "FTP";
// "FTP" is sent when anything was written. 0.
int StoreFtp(FtpRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
