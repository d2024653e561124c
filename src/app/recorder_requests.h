#pragma once

#include <optional>
#include <string>

#include "app/download_file_thread.h"
#include "net/dvr_date_settings.h"
#include "net/dvr_hdd_reply.h"
#include "net/dvr_record_settings.h"
#include "net/search_list_reply.h"

class CCgiQuery;

namespace tavix::app {

// The recorder's own requests on the session's device, each on a new connection with
// 15-second time-outs and "Cookie" first when there is a session. They block: the
// windows run them through their device-request wait.

// "/GetDvrHDD.cgi"; nothing when the request fails or the reply is under 33 bytes.
std::optional<tavix::net::DvrHddReply> RequestDvrHddList();

// One "/GetSearchList.cgi" page: the body on 200.
std::optional<std::string> RequestSearchPage(const CCgiQuery& query);

// "/GetDvrDate.cgi" and "/GetRecordSetting.cgi" into `values`; false when the request failed.
bool RequestDvrDate(tavix::net::DvrDateValues& values);
bool RequestRecordSetting(tavix::net::DvrRecordValues& values);

bool SendDvrDate(const tavix::net::DvrDateChange& change);
bool SendRecordSetting(const tavix::net::DvrRecordValues& read, const tavix::net::DvrRecordChoices& choices);

// "/CancelNB.cgi"; its outcome does not matter to the caller.
bool SendCancelBackup();

// Whether a backup's Cancel asks the device to stop: recorders with firmware "1043" or
// later (or a version text that is not four characters).
bool CancelReachesDevice();

// The session's device, address and identifier for a backup of `query` into `file`.
DownloadJob MakeDownloadJob(const tavix::net::NetworkBackupQuery& query, std::shared_ptr<BackupFile> file,
                            bool copyToCd);

}  // namespace tavix::app
