/*
 * Turns the outcome of a network change or a reset into the dialog's message id and hand-over
 * flag. A reply is looked up by its status in kStatuses, where the -1 row catches any other
 * status. A failure is looked up by its result in kFailures. The command picks the apply or the
 * reset column.
 */
#include "net/discovery_change_report.h"

namespace tavix::net {

namespace {

struct FailureRow {
  DiscoveryChangeResult result;
  unsigned messageId;
  bool applyHandsOver;
  bool resetHandsOver;
};

// Replied has no row here because replies are resolved in kStatuses. Stopped carries message 0, so
// nothing is shown.
constexpr FailureRow kFailures[] = {
    {DiscoveryChangeResult::SocketFailed, 4014, false, false},
    {DiscoveryChangeResult::BindFailed, 4014, true, true},
    {DiscoveryChangeResult::Timeout, 4064, true, true},
    {DiscoveryChangeResult::ReceiveError, 4059, true, true},
    {DiscoveryChangeResult::Stopped, 0, false, false},
};

struct StatusRow {
  int status;  // -1: any other
  unsigned applyId;
  unsigned resetId;
};

// The catch-all -1 row must stay last, because the loop takes the first row that matches or is
// negative.
constexpr StatusRow kStatuses[] = {
    {DISC_STATUS_OK, 4005, 4062},
    {DISC_STATUS_BAD_LOGIN, 4081, 4081},
    {DISC_STATUS_NOT_STATIC, 4102, 4102},
    {-1, 4004, 4061},
};

}  // namespace

DiscoveryChangeReport ReportDiscoveryChange(BYTE command, const DiscoveryChangeOutcome& outcome) {
  const bool apply = command == DISC_CMD_SET_IP;
  if (outcome.result == DiscoveryChangeResult::Replied) {
    for (const auto& row : kStatuses) {
      // handOver is simply `apply`, so a reset reply never hands over. For example, status 2 on
      // APPLY gives 4102 with hand-over, and status 7 on RESET gives 4061 without.
      if (row.status == outcome.status || row.status < 0) return {apply ? row.applyId : row.resetId, apply};
    }
  }
  for (const auto& row : kFailures) {
    if (row.result == outcome.result) return {row.messageId, apply ? row.applyHandsOver : row.resetHandsOver};
  }
  return {};
}

}  // namespace tavix::net
