#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The Network page's values: addresses packed with the first number most significant, the web
// port as typed (the store refuses one outside 1-65535), the IP type (0 static, 1 PPPoE, 2 DHCP),
// the bit-rate position and the PPPoE account.
struct NetworkRecord : PageRecord {
  std::uint32_t serverIp = 0;
  std::uint32_t gateway = 0;
  std::uint32_t netMask = 0;
  std::int64_t webPort = 0;
  BYTE ipType = 0;
  std::int32_t bitRateIndex = 0;
  std::string pppoeUser;
  std::string pppoePassword;
};

// The Network page's sender: "PPPOE" of the layout in use when the account changed, then "IP";
// arms the pending hand-over of address and port just before "IP" and clears it whenever the
// store ends without a 200 to "IP". 1 when the address, mask, gateway, port or type changed.
int StoreNetwork(NetworkRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
