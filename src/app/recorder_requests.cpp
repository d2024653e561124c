/*
 * Runs the recorder's device requests. Each query is built by withCookie or by a net helper that
 * is given the session id, sent once through send with the short CGI time-outs, and its reply body
 * is handed to a net parser. A failed send becomes nullopt, which the bool wrappers turn into
 * false. MakeDownloadJob sends nothing and only gathers the session's settings into a job.
 */
#include "app/recorder_requests.h"

#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/tessel_send_command.h"
#include "net/cgi_command_table.h"
#include "net/cgi_exchange.h"
#include "net/cgi_query.h"
#include "net/device_model.h"

namespace tavix::app {
namespace {

using tavix::net::CGI_TIMEOUT_SHORT;

// With a capacity of 0 no reply is wanted: the buffer still holds one byte so data() is valid, but
// a null pointer and zero capacity are passed, and callers only check that the send succeeded.
std::optional<std::string> send(BYTE command, const CCgiQuery& query, DWORD capacity) {
  std::vector<char> reply(capacity == 0 ? 1 : capacity, 0);
  DWORD length = 0;
  if (!TesselSendCommand(command, query.GetBuffer(), query.GetLength(), nullptr, 0, nullptr, 0,
                         capacity ? reply.data() : nullptr, capacity, &length, CGI_TIMEOUT_SHORT, CGI_TIMEOUT_SHORT,
                         0)) {
    return std::nullopt;
  }
  return std::string(reply.data(), length);
}

// An empty session id leaves the query without a Cookie parameter rather than sending an empty
// one.
CCgiQuery withCookie(BYTE command) {
  CCgiQuery query(command);
  const std::string session = g_szSessionID.get();
  if (!session.empty()) query.AddParam("Cookie", session);
  return query;
}

constexpr DWORD kTextReplyCapacity = 1024;

}  // namespace

std::optional<tavix::net::DvrHddReply> RequestDvrHddList() {
  auto body = send(tavix::net::kCgiGetDvrHDD, withCookie(tavix::net::kCgiGetDvrHDD), tavix::net::kDvrHddReplyCapacity);
  if (!body) return std::nullopt;
  return tavix::net::ParseDvrHddReply(*body);
}

std::optional<std::string> RequestSearchPage(const CCgiQuery& query) {
  return send(tavix::net::kCgiGetSearchList, query, tavix::net::kSearchPageCapacity);
}

// Once the send succeeded the result is true, whatever ParseDvrDateReply makes of the body; only a
// failed send gives false.
bool RequestDvrDate(tavix::net::DvrDateValues& values) {
  auto body = send(tavix::net::kCgiGetDvrDate, withCookie(tavix::net::kCgiGetDvrDate), kTextReplyCapacity);
  if (!body) return false;
  tavix::net::ParseDvrDateReply(*body, values);
  return true;
}

bool RequestRecordSetting(tavix::net::DvrRecordValues& values) {
  auto body = send(tavix::net::kCgiGetRecordSetting, withCookie(tavix::net::kCgiGetRecordSetting), kTextReplyCapacity);
  if (!body) return false;
  tavix::net::ParseDvrRecordReply(*body, values);
  return true;
}

bool SendDvrDate(const tavix::net::DvrDateChange& change) {
  CCgiQuery query(tavix::net::kCgiSetDvrDate);
  tavix::net::AddSetDvrDateParams(query, g_szSessionID.get(), change);
  return send(tavix::net::kCgiSetDvrDate, query, 0).has_value();
}

bool SendRecordSetting(const tavix::net::DvrRecordValues& read, const tavix::net::DvrRecordChoices& choices) {
  CCgiQuery query(tavix::net::kCgiSetRecordSetting);
  tavix::net::AddSetRecordSettingParams(query, g_szSessionID.get(), read, choices);
  return send(tavix::net::kCgiSetRecordSetting, query, 0).has_value();
}

bool SendCancelBackup() {
  return send(tavix::net::kCgiCancelNB, withCookie(tavix::net::kCgiCancelNB), 0).has_value();
}

// Without g_lpApp there is no model to check, so a Cancel is treated as not reaching the device.
bool CancelReachesDevice() {
  if (!g_lpApp) return false;
  const std::string model = g_lpApp->str_ProductID.get();
  return IsDvrModel(model) && CompareVersion("1043", g_lpApp->str_FWVersion.get()) != 2;
}

// Without g_lpApp the server and port keep the job's defaults; host and session id come from the
// session globals either way. filePath is read before `file` is moved into the job, because after
// the move `file` is empty.
DownloadJob MakeDownloadJob(const tavix::net::NetworkBackupQuery& query, std::shared_ptr<BackupFile> file,
                            bool copyToCd) {
  DownloadJob job;
  if (g_lpApp) {
    job.server = g_lpApp->CSettingINI.m_strServerName.get();
    job.port = g_lpApp->CSettingINI.m_wWebPort.load();
  }
  job.host = LocalIpAddress.get();
  job.sessionId = g_szSessionID.get();
  job.query = query;
  job.filePath = file ? file->path() : std::string();
  job.file = std::move(file);
  job.copyToCd = copyToCd;
  return job;
}

}  // namespace tavix::app
