#pragma once

#include <cstdint>
#include <string>

#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The DDNS page's values: "DNS" server (packed like the snapshot) and its AUTO check, and the
// "SMTP" dynamic-DNS switch, account, domain and provider position.
struct DdnsRecord : PageRecord {
  std::uint32_t dnsServer = 0;
  std::int32_t dnsAuto = 0;
  std::int32_t ddnsEnable = 0;
  std::string ddnsUser;
  std::string ddnsPassword;
  std::string ddnsDomain;
  std::int32_t providerIndex = 0;
};

// The DDNS page's sender: a changed DNS address or AUTO into "DNS", sent with "Refresh" "False";
// then a changed switch, account, domain and provider key into "SMTP". The first failure shows 4012
// and ends it. 0.
int StoreDdns(DdnsRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
