#include "sysdlg/pages/dvr/dvr_date_page.h"

#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "net/cgi_query.h"
#include "net/dvr_date_settings.h"

namespace tavix::sysdlg {

int StoreDvrDate(DvrDateRecord& record, StoreContext& context) {
  if (!record.loaded) return 0;
  const DvrDateChange change = CompareDvrDate(record.values, record.controls);
  if (!change.any()) return 0;
  CCgiQuery query(kCgiSetDvrDate);
  AddSetDvrDateParams(query, g_szSessionID.get(), change);
  if (!context.device.SendRequest(kCgiSetDvrDate, query)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
