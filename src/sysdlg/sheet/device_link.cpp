/*
 * Gives the real sheet its device. Sections are sent and fetched through SetSystemConfig and
 * GetSystemConfig run inside RunDeviceRequest, and pauses and channel keys go the same way. Other
 * requests and cancels go to the main window's request helpers. Message boxes ask the parent
 * callback for their window each time one is shown. SessionQuery builds requests that carry the
 * current session cookie.
 */
#include "sysdlg/sheet/device_link.h"

#include <algorithm>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/peripheral_commands.h"
#include "app/session_globals.h"
#include "app/system_config_requests.h"
#include "gui/message_box_service.h"
#include "mainwnd/device_request_wait.h"
#include "mainwnd/tavix_dlg.h"
#include "platform/thread.h"
#include "sections/section_id.h"
#include "sysdlg/sheet/section_set.h"

namespace tavix::sysdlg {

CCgiQuery SessionQuery(BYTE command) {
  CCgiQuery query(command);
  // The session is read anew for each query, and an empty one adds no "Cookie" parameter.
  const std::string session = g_szSessionID.get();
  if (!session.empty()) query.AddParam("Cookie", session);
  return query;
}

DeviceLink::DeviceLink(SectionSet& sections, std::function<QWidget*()> parent)
    : sections_(sections), parent_(std::move(parent)) {}

int DeviceLink::SendSection(tavix::sections::SectionId section) {
  const std::span<BYTE> bytes = sections_.bytes(section);
  int sent = 0;
  // "Refresh" "False": the device keeps its resolved names.
  tavix::mainwnd::RunDeviceRequest([&] {
    sent = SetSystemConfig(static_cast<BYTE>(section), bytes.data(), static_cast<DWORD>(bytes.size()), 0);
  });
  return sent;
}

int DeviceLink::FetchSection(tavix::sections::SectionId section) {
  const std::span<BYTE> bytes = sections_.bytes(section);
  // The bytes are zeroed before the request, so any byte the request does not write reads as zero.
  std::fill(bytes.begin(), bytes.end(), BYTE{0});
  int fetched = 0;
  tavix::mainwnd::RunDeviceRequest([&] {
    fetched = GetSystemConfig(static_cast<BYTE>(section), bytes.data(), static_cast<DWORD>(bytes.size()));
  });
  return fetched;
}

int DeviceLink::SendRequest(BYTE command, const CCgiQuery& query, std::string* reply, DWORD replyCapacity) {
  return tavix::mainwnd::SendWindowRequest(command, query, {}, reply, replyCapacity);
}

int DeviceLink::SendCancel(BYTE command, const CCgiQuery& query) {
  return tavix::mainwnd::SendCancelRequest(command, query);
}

// The parent is fetched when the box is shown, not when the link is built.
void DeviceLink::ShowMessage(unsigned stringId) { tavix::gui::showMessageBoxId(parent_(), stringId); }

void DeviceLink::ShowText(const QString& text) { tavix::gui::showMessageBox(parent_(), text); }

void DeviceLink::Pause(std::uint32_t ms) {
  // The sleep runs through RunDeviceRequest, so the wait takes no user input, just as a request's
  // wait does.
  tavix::mainwnd::RunDeviceRequest([ms] { tavix::platform::sleepMs(ms); });
}

void DeviceLink::RunLocal(const std::function<void()>& work) { tavix::mainwnd::RunLocalWork(work); }

void DeviceLink::ShowChannel(int channel) {
  KernelObject& app = *g_lpApp;
  // Nothing happens unless a slave is current and the model is a DVR.
  if (!app.C_ControlD.IsCurrentSlave() || !IsDvrModel()) return;
  auto* mainWindow = dynamic_cast<CTavixDlg*>(app.lp_MainDialog.load());
  // The front-panel key is sent when the recorder is not multi-channel, the main window is
  // missing, or the channel bar's current value is 0. Otherwise the bar selects the one-based
  // channel, so channel 3 selects 4.
  if (!app.b_MultiChannel || !mainWindow || mainWindow->channelBar().current() == 0)
    tavix::mainwnd::RunDeviceRequest([channel] { SendPanelKey(0, static_cast<WORD>(channel)); });
  else
    mainWindow->channelBar().SelectChannel(static_cast<BYTE>(channel + 1));
}

}  // namespace tavix::sysdlg
