/*
 * Builds the SyncTime request. The session cookie and the mode are always included. Then come
 * either the six parts of the user's date and time, or the server choice, server name, zone index
 * and zone offsets.
 */
#include "sysdlg/pages/network/sntp_query.h"

namespace tavix::sysdlg {
CCgiQuery BuildSyncTimeQuery(const std::string& session, const SntpRecord& record, const QDateTime& userTime,
                             const ZoneOffsets& offsets) {
  CCgiQuery query(kSyncTimeCommand);
  if (!session.empty()) query.AddParam("Cookie", session);
  query.AddParam("Mode", static_cast<int>(record.mode));
  // Mode 0 sends only the user's clock; any other mode takes the server branch.
  if (record.mode == 0) {
    const QDate date = userTime.date();
    const QTime time = userTime.time();
    for (const auto& [key, value] : {std::pair{"Year", date.year()}, std::pair{"Month", date.month()},
                                     std::pair{"Day", date.day()}, std::pair{"Hour", time.hour()},
                                     std::pair{"Minute", time.minute()}, std::pair{"Second", time.second()}})
      query.AddParam(key, value);
    return query;
  }
  query.AddParam("ServerMode", static_cast<int>(record.noServer));
  // With noServer set, ServerMode is 1 and the Server key is left out.
  if (!record.noServer) query.AddParam("Server", record.server);
  // This may be the device's own index when no zone was chosen on the page.
  query.AddParam("NationID", record.zoneIndex);
  query.AddParam("Hour", offsets.hour);
  query.AddParam("Minute", offsets.minute);
  return query;
}

}  // namespace tavix::sysdlg
