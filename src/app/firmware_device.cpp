/*
 * Gathers the settings' device address and web port, the session ID, the PC's address and
 * TesselSendCommand into one device description.
 */
#include "app/firmware_device.h"

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/tessel_send_command.h"

FirmwareDevice CurrentFirmwareDevice() {
  FirmwareDevice device;
  device.address = g_lpApp->CSettingINI.m_strServerName.get();
  device.port = g_lpApp->CSettingINI.m_wWebPort;
  device.sessionId = g_szSessionID.get();
  device.host = LocalIpAddress.get();
  device.send = TesselSendCommand;
  return device;
}
