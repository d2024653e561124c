/*
 * Sends the Record Setting page at APPLY once it was loaded. A SetRecordSetting query is built
 * from the session id, the values read and the current choices, and is sent whole. A failed send
 * shows 4012, and the function returns 0 either way.
 */
#include "sysdlg/pages/dvr/dvr_record_page.h"

#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "net/cgi_query.h"
#include "net/dvr_record_settings.h"

namespace tavix::sysdlg {

using tavix::net::kCgiSetRecordSetting;

int StoreDvrRecord(DvrRecordRecord& record, StoreContext& context) {
  if (!record.loaded) return 0;
  CCgiQuery query(kCgiSetRecordSetting);
  AddSetRecordSettingParams(query, g_szSessionID.get(), record.values, record.choices);
  if (!context.device.SendRequest(kCgiSetRecordSetting, query)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
