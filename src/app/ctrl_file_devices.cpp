/*
 * Moves the control-file records into the shared state and binds device types to them. At the end
 * it unbinds first, so no binding is left pointing at the freed records.
 */
#include "app/ctrl_file_devices.h"

#include <span>

#include "app/kernel_object.h"

int LoadCtrlFile() {
  CtrlFileDevices devices;
  if (!tavix::ptz::ReadCtrlFile(devices)) return 0;
  g_lpApp->dw_CtrlFileDeviceCount = devices.count;
  g_lpApp->lp_CtrlFileDevices = std::move(devices.records);
  return 1;
}

int BindCtrlFileDevices() {
  tavix::ptz::BindCtrlFileRecords(std::span<CtrlFileDeviceRecord>(g_lpApp->lp_CtrlFileDevices.get(),
                                                      g_lpApp->dw_CtrlFileDeviceCount));
  return 1;
}

void FreeCtrlFileDevices() {
  tavix::ptz::UnbindCtrlFileRecords();
  g_lpApp->lp_CtrlFileDevices.reset();
  g_lpApp->dw_CtrlFileDeviceCount = 0;
}
