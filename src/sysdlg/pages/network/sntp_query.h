#pragma once

#include <QDateTime>

#include <string>

#include "net/cgi_query.h"
#include "sysdlg/pages/network/sntp_record.h"

namespace tavix::sysdlg {

inline constexpr BYTE kSyncTimeCommand = 22;

// The zone offsets "/SyncTime.cgi" sends with a server: the zone's own from the zone table, or, for a
// position outside the list, the offsets the device keeps.
struct ZoneOffsets {
  int hour = 0;
  int minute = 0;
};

// "/SyncTime.cgi": "Cookie" (when the session has one) and "Mode", then the user's date and time,
// or "ServerMode", the server unless the device chooses it, "NationID" and the zone's offsets.
CCgiQuery BuildSyncTimeQuery(const std::string& session, const SntpRecord& record, const QDateTime& userTime,
                             const ZoneOffsets& offsets);

}  // namespace tavix::sysdlg
