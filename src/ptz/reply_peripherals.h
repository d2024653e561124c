#pragma once

#include <string_view>

#include "net/login_replies.h"

class CPtzSlaveList;

namespace tavix::ptz {

// The peripheral items of the device-information reply (LINKDEVICE, MASTERNUM/MID/MTYPE,
// RETR, SLAVENUM/SID/STYPE/SPROTOCOL), added to `list`; `multiChannel` chooses the slaves'
// kind.
void AddReplyPeripherals(std::string_view reply, const tavix::net::RetrGate& gate, bool multiChannel,
                         CPtzSlaveList& list);

}  // namespace tavix::ptz
