/*
 * Sends the Date page at APPLY. CompareDvrDate finds what differs between the values read and what
 * the controls gave. When anything does, a SetDvrDate query with the session id carries it, and a
 * failed send shows message 4012. The function returns 0 whether or not anything was loaded,
 * changed or sent.
 */
#include "sysdlg/pages/dvr/dvr_date_page.h"

#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "net/cgi_query.h"
#include "net/dvr_date_settings.h"

namespace tavix::sysdlg {

int StoreDvrDate(DvrDateRecord& record, StoreContext& context) {
  if (!record.loaded) return 0;
  const tavix::net::DvrDateChange change = tavix::net::CompareDvrDate(record.values, record.controls);
  if (!change.any()) return 0;
  CCgiQuery query(tavix::net::kCgiSetDvrDate);
  tavix::net::AddSetDvrDateParams(query, g_szSessionID.get(), change);
  if (!context.device.SendRequest(tavix::net::kCgiSetDvrDate, query)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
