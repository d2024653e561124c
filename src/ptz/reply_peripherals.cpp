/*
 * Turns the peripheral items of the device-information reply into slave-list entries, in a fixed
 * order. The linked device or the masters come first. The R.E.T.R. switch comes next; it can clear
 * the list and put in one recorder entry. The slaves come last and are appended after whatever
 * remains. An absent count item skips its whole block.
 */
#include "ptz/reply_peripherals.h"

#include <algorithm>
#include <optional>

#include "net/reply_items.h"
#include "ptz/device_type_table.h"
#include "ptz/ptz_slave_list.h"

namespace tavix::ptz {

namespace {

// Baud rate stored for the masters and slaves read from the reply; the linked device and the
// recorder entry get 0.
constexpr DWORD kReplyBaudRate = 2400;

// A type value of 1 names the PTZ slave type.
BYTE peripheralSlaveType(int value) { return value == 1 ? DEVTYPE_PTZ_SLAVE : static_cast<BYTE>(value); }

// The recorder type that a device with R.E.T.R. reports itself as, by the type it linked.
std::optional<BYTE> retrRecorderType(int linkedType) {
  switch (linkedType) {
    case 14: return BYTE{19};
    case 20: return BYTE{22};
    case 21: return BYTE{23};
    default: return std::nullopt;
  }
}

// A count from the device never asks for more rounds than the list has rows.
int boundedPeripheralCount(int count) { return std::clamp(count, 0, CPtzSlaveList::kMaxEntries); }

std::optional<int> peripheralNumber(std::string_view reply, std::string_view key) {
  auto item = tavix::net::FindReplyItem(reply, key);
  if (!item) return std::nullopt;
  return tavix::net::ReplyItemNumber(*item);
}

// Reads the item from `position` and moves the position to its closing ";".
std::optional<int> nextPeripheralNumber(std::string_view reply, std::string_view key, std::size_t& position) {
  auto item = tavix::net::FindReplyItem(reply, key, position);
  if (!item) return std::nullopt;
  position = item->end;
  return tavix::net::ReplyItemNumber(*item);
}

}  // namespace

void AddReplyPeripherals(std::string_view reply, const tavix::net::RetrGate& gate, bool multiChannel,
                         CPtzSlaveList& list) {
  std::optional<int> linkedType;
  if (auto linked = peripheralNumber(reply, "LINKDEVICE")) {
    // When LINKDEVICE is present it wins over MASTERNUM, and the masters are not read.
    list.Add(0, 0, static_cast<BYTE>(*linked), SLAVE_KIND2);
    linkedType = *linked;
  } else if (auto masters = peripheralNumber(reply, "MASTERNUM")) {
    std::size_t position = 0;
    int bus = 0;
    int type = 0;
    // Example: MASTERNUM 40 runs 30 rounds, and a negative count runs none. Add past 30 entries
    // returns -1, which is ignored.
    for (int i = 0; i < boundedPeripheralCount(*masters); ++i) {
      // A missing MID or MTYPE reuses the previous round's value, because bus and type live
      // outside the loop and start at 0.
      if (auto v = nextPeripheralNumber(reply, "MID", position)) bus = *v;
      if (auto v = nextPeripheralNumber(reply, "MTYPE", position)) type = peripheralSlaveType(*v);
      list.Add(kReplyBaudRate, static_cast<BYTE>(bus), static_cast<BYTE>(type), SLAVE_KIND2);
      // The last master's type is the one the R.E.T.R. block maps to a recorder.
      linkedType = type;
    }
  }

  if (auto retr = peripheralNumber(reply, "RETR"); retr && (!gate.needsCapability || gate.capable)) {
    // Reset also zeroes the stored switch, so SetPanelMode then compares against 0. A nonzero RETR
    // always shows the switch turned on, and RETR 0 returns early. Example: linked type 20 leaves
    // one kind-2 entry of type 22.
    list.Reset();
    if (linkedType) {
      if (auto recorder = retrRecorderType(*linkedType)) list.Add(0, 0, *recorder, SLAVE_KIND2);
    }
    list.SetPanelMode(static_cast<BYTE>(*retr));
  }

  if (auto slaves = peripheralNumber(reply, "SLAVENUM")) {
    std::size_t position = 0;
    int bus = 0;
    int type = 0;
    int protocol = 0;
    for (int i = 0; i < boundedPeripheralCount(*slaves); ++i) {
      if (auto v = nextPeripheralNumber(reply, "SID", position)) bus = *v;
      if (auto v = nextPeripheralNumber(reply, "STYPE", position)) type = peripheralSlaveType(*v);
      if (auto v = nextPeripheralNumber(reply, "SPROTOCOL", position)) protocol = *v;
      // STYPE 1 becomes type 11, and type 18 when SPROTOCOL is 1. A missing protocol also carries
      // over from the previous round.
      const BYTE stored = (type == DEVTYPE_PTZ_SLAVE && protocol == 1) ? DEVTYPE_PTZ_PELCO : static_cast<BYTE>(type);
      list.Add(kReplyBaudRate, static_cast<BYTE>(bus), stored, multiChannel ? SLAVE_KIND2 : SLAVE_KIND4);
    }
  }
}

}  // namespace tavix::ptz
