/*
 * Builds the session's device-information queries from the stored settings, the device's product
 * and firmware, and g_szSessionID. It sends login-phase requests through TesselSendCommand into a
 * reply buffer of kLoginReplyCapacity bytes.
 */
#include "app/session_requests.h"

#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/tessel_send_command.h"

// The identifier is read at build time, so the query carries whatever the last login stored.
CCgiQuery BuildDeviceInfoQuery(DWORD resolution, DWORD quality) {
  return tavix::net::BuildDeviceInfoQuery(resolution, quality, g_szSessionID.get());
}

bool WantsNewFrameHeader(const KernelObject& app) {
  return tavix::net::WantsNewFrameHeader(app.str_ProductID.get(), app.str_FWVersion.get());
}

CCgiQuery BuildSessionDeviceInfoQuery(const KernelObject& app) {
  const CIniSettings& settings = app.CSettingINI;
  tavix::net::SessionDeviceInfo info;
  info.resolution = settings.m_dwImageResolution.load();
  // The alarm-trigger quality stands as the request's quality.
  info.quality = settings.m_dwAlarmTriggerQuality.load();
  info.channel = settings.m_bSelectedChannel.load();
  info.newFrameHeader = WantsNewFrameHeader(app);
  info.sessionId = g_szSessionID.get();
  return tavix::net::BuildSessionDeviceInfoQuery(info);
}

std::string SendLoginRequest(BYTE command, const CCgiQuery& query, WORD timeoutSeconds, DWORD* status) {
  // Zero-filled fresh on each call; the reply text is taken as the first `length` bytes.
  std::vector<char> reply(kLoginReplyCapacity, 0);
  DWORD length = 0;
  CgiStatusRecord record;
  const int ok = TesselSendCommand(command, query.GetBuffer(), query.GetLength(), nullptr, 0, &record, 8,
                                   reply.data(), kLoginReplyCapacity, &length, timeoutSeconds, timeoutSeconds, 0);
  // The status is passed on whether or not the send succeeded.
  if (status) *status = record.status;
  if (!ok) return {};
  return std::string(reply.data(), length);
}
