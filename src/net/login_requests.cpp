#include "net/login_requests.h"

#include <vector>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "net/tessel_send_command.h"

CCgiQuery BuildLoginQuery(std::string_view user, std::string_view password) {
  CCgiQuery query(kCgiLogin);
  query.AddParam("Username", user);
  query.AddParam("Password", password);
  return query;
}

CCgiQuery BuildDeviceInfoQuery(DWORD resolution, DWORD quality) {
  CCgiQuery query(kCgiGetdeviceinfo);
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
  query.AddParam("RES", static_cast<int>(resolution));
  query.AddParam("QUA", static_cast<int>(quality));
  return query;
}

bool WantsNewFrameHeader(const KernelObject& app) {
  const std::string model = app.str_ProductID.get();
  const std::string firmware = app.str_FWVersion.get();
  if (IsDvrModel(model)) return CompareVersion("1046", firmware) != 2;
  if (IsK47RModel(model)) return CompareVersion("1006", firmware) != 2;
  return IsP20TModel(model) != 0;
}

CCgiQuery BuildSessionDeviceInfoQuery(const KernelObject& app) {
  const CIniSettings& settings = app.CSettingINI;
  CCgiQuery query = BuildDeviceInfoQuery(settings.m_dwImageResolution.load(), settings.m_dwAlarmTriggerQuality.load());
  query.AddParam("CH", static_cast<int>(settings.m_bSelectedChannel.load()));
  if (WantsNewFrameHeader(app)) query.AddParam("NEWHR", 1);
  return query;
}

std::string SendLoginRequest(BYTE command, const CCgiQuery& query, WORD timeoutSeconds, DWORD* status) {
  std::vector<char> reply(kLoginReplyCapacity, 0);
  DWORD length = 0;
  CgiStatusRecord record;
  const int ok = TesselSendCommand(command, query.GetBuffer(), query.GetLength(), nullptr, 0, &record, 8,
                                   reply.data(), kLoginReplyCapacity, &length, timeoutSeconds, timeoutSeconds, 0);
  if (status) *status = record.status;
  if (!ok) return {};
  return std::string(reply.data(), length);
}
