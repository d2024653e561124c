/*
 * Handles the main window's front-panel keys and power key. connectPanelKeys routes a click by key
 * index to OnPanelKey, which looks the index up in kPanelKeys and either sends the key to the
 * device or calls a special handler. Device requests go through RunDeviceRequest, or through
 * SendWindowRequest with the session cookie when one exists. Turbo, preset and power states are
 * toggled on the KernelObject. The PTZ control key runs a modal picker whose answer selects a
 * camera or releases control, and the answer is ignored once the window has begun to close.
 */
#include <string>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/peripheral_commands.h"
#include "app/recorder_requests.h"
#include "app/session_globals.h"
#include "gui/message_box_service.h"
#include "gui/vtx_button.h"
#include "mainwnd/device_request_wait.h"
#include "mainwnd/panel_key_table.h"
#include "mainwnd/playback_search_dlg.h"
#include "mainwnd/ptz_commands.h"
#include "mainwnd/ptz_slave_refresh.h"
#include "mainwnd/select_ptz_dialog.h"
#include "mainwnd/split_string_text.h"
#include "gui/modal_runner.h"
#include "net/cgi_command_table.h"
#include "mainwnd/tavix_dlg.h"
#include "mainwnd/window_commands.h"
#include "mainwnd/window_texts.h"
#include "net/cgi_query.h"
#include "ptz/ctrl_file.h"
#include "skin/skin_names.h"

using tavix::mainwnd::IDC_ACTION_PRESET;
using tavix::mainwnd::IDC_PTZ_CONTROL;
using tavix::mainwnd::IDC_TURBO;
using tavix::mainwnd::kCgiSetRetr;
using tavix::mainwnd::kInvalidPtzText;
using tavix::mainwnd::kMenuKey;
using tavix::mainwnd::kNoConnectionText;
using tavix::mainwnd::kNoProtocolText;
using tavix::mainwnd::kPanelKeys;
using tavix::mainwnd::kSendFailedText;
using tavix::mainwnd::LayoutRowAt;
using tavix::mainwnd::MenuAllowed;
using tavix::mainwnd::PanelKeyAction;
using tavix::mainwnd::PanelKeyRow;
using tavix::mainwnd::ParsePtzResetReply;
using tavix::mainwnd::PtzReleaseBody;
using tavix::mainwnd::PtzSelectBody;
using tavix::mainwnd::SendPtzCancelReset;
using tavix::mainwnd::SendPtzReset;
using tavix::mainwnd::SplitStringPart;
using tavix::mainwnd::VideoClickModeFor;
using tavix::net::kCgiRS485Cmd;
using tavix::ptz::DeviceTypeRow;
using tavix::ptz::FindDeviceType;
using tavix::ptz::kPanelButtonCount;
using tavix::ptz::kPanelKeyActionPreset;
using tavix::ptz::kPanelKeyPtzControl;
using tavix::ptz::kPanelKeyTurbo;
using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_KIND4;
using tavix::skin::kPanelSetOfColumnGroup;
using tavix::skin::LayoutColumnGroup;
using tavix::skin::LayoutTableRow;

namespace {

// w_MarkFrames takes this value after a failed PTZ selection send.
constexpr WORD kMarkFramesAfterFailure = 2;
// Byte capacity given for the reply to the playback search request.
constexpr DWORD kSearchReplyCapacity = 1024;

}  // namespace

void CTavixDlg::connectPanelKeys() {
  for (std::size_t d = 0; d < kPanelButtonCount; ++d) {
    // Each lambda keeps its own copy of the index d.
    connect(m_btnPanel[d], &QAbstractButton::clicked, this, [this, d] { OnPanelKey(d); });
  }
  connect(m_btnPower, &QAbstractButton::clicked, this, [this] { OnPowerButton(); });
}

void CTavixDlg::OnSearchDvrVideo() {
  std::optional<tavix::net::DvrHddReply> reply;
  // When the disk request fails, disks stays an empty optional, so the dialog can tell "no reply"
  // apart from a reply that lists no disks.
  tavix::mainwnd::RunDeviceRequest([&reply] { reply = tavix::app::RequestDvrHddList(); });
  std::optional<std::vector<tavix::mainwnd::DiskChoice>> disks;
  if (reply) {
    disks.emplace();
    for (const tavix::net::HddEntry& entry : tavix::net::HddList(*reply)) disks->push_back({entry.name, entry.disk});
  }
  tavix::mainwnd::CPlaybackSearchDlg dialog(app_.str_ProductID.get(), disks, [](const tavix::mainwnd::PlaybackSearch& search) {
    // The reply's content is not used; it is read so the device's answer is taken whole.
    std::string ignored;
    return tavix::mainwnd::SendWindowRequest(tavix::net::kCgiSearchPlayBack,
                                             tavix::mainwnd::BuildPlaybackSearchQuery(search, g_szSessionID.get()), {},
                                             &ignored, kSearchReplyCapacity);
  }, this);
  // The dialog starts at the device's date only when its time gives one.
  if (const auto date = tavix::mainwnd::DeviceDate(app_.st_DeviceTime.get())) dialog.StartAt(*date);
  tavix::gui::runModal(dialog);
}

void CTavixDlg::OnPanelKey(std::size_t index) {
  const PanelKeyRow& key = kPanelKeys[index];
  switch (key.action) {
    case PanelKeyAction::SendKey: {
      // A refused menu key is dropped without any message.
      if (index == kMenuKey && !MenuAllowed(app_.b_UserLevelIndex, app_.str_ProductID.get())) return;
      // Only keys flagged as turbo send the turbo mode; the rest always send 0. The key index
      // doubles as the key code.
      const BOOL turbo = key.turbo ? app_.f_TurboMode : 0;
      tavix::mainwnd::RunDeviceRequest([turbo, index] { SendPanelKey(turbo, static_cast<WORD>(index)); });
      break;
    }
    case PanelKeyAction::Search:
      OnSearchDvrVideo();
      break;
    case PanelKeyAction::Turbo:
      OnTurboButton();
      break;
    case PanelKeyAction::Retr:
      OnRetrButton();
      break;
    case PanelKeyAction::ActionPreset:
      OnActionPresetButton();
      break;
    case PanelKeyAction::PtzControl:
      OnPtzControlButton();
      break;
  }
}

void CTavixDlg::OnTurboButton() {
  // Flips the turbo mode between 0 and 1. The tooltip part is chosen by the new mode, and the
  // turbo key images are reloaded for the layout's panel set.
  app_.f_TurboMode = app_.f_TurboMode ? 0 : 1;
  CVtxButton* turbo = m_btnPanel[kPanelKeyTurbo];
  turbo->SetImageIndex(app_.f_TurboMode ? 1 : 0);
  turbo->setToolTip(SplitStringPart(IDC_TURBO, !app_.f_TurboMode));
  loadTurboKeys(kPanelSetOfColumnGroup[LayoutColumnGroup(app_.w_LayoutIndex)]);
  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  // Repaints the region set by row columns 4 to 7 less row[15] at the top. For example, 4 = 10, 5
  // = 100, 6 = 210, 7 = 300 and 15 = 20 give x 10, y 120, 200 by 180.
  update(row[4], row[5] + row[15], row[6] - row[4], row[7] - row[5] - row[15]);
}

void CTavixDlg::OnActionPresetButton() {
  app_.f_PresetMode = app_.f_PresetMode ? 0 : 1;
  CVtxButton* key = m_btnPanel[kPanelKeyActionPreset];
  key->SetImageIndex(app_.f_PresetMode ? 1 : 0);
  key->setToolTip(SplitStringPart(IDC_ACTION_PRESET, app_.f_PresetMode != 0));
}

void CTavixDlg::OnRetrButton() {
  CCgiQuery query(kCgiSetRetr);
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
  // Asks for the opposite of the current panel mode: a nonzero mode sends "0", otherwise "1".
  query.AddParam("SET", app_.C_ControlD.GetPanelMode() ? "0" : "1");
  if (!tavix::mainwnd::SendWindowRequest(kCgiSetRetr, query)) tavix::gui::showMessageBoxId(this, kSendFailedText);
}

void CTavixDlg::OnPowerButton() {
  // Refuses without an active session, or when the device type has no command record.
  if (!app_.f_SessionActive) {
    tavix::gui::showMessageBoxId(this, kNoConnectionText);
    return;
  }
  const DeviceTypeRow* type = FindDeviceType(app_.C_ControlD.GetCurrentType());
  if (!type || !type->lp_CommandRecord) {
    tavix::gui::showMessageBoxId(this, kNoProtocolText);
    return;
  }
  const CtrlFileCommand power = type->lp_CommandRecord->power;
  tavix::mainwnd::RunDeviceRequest([&power] { SendRS485Command(power, 1, 0); });
  // The stored power state flips after the request, whatever its outcome.
  app_.f_PowerState = app_.f_PowerState ? 0 : 1;
}

void CTavixDlg::OnPtzControlButton() {
  const std::string model = app_.str_ProductID.get();
  const bool recorder = IsDvrModel(model);
  // For recorder models, user levels above 1 get no PTZ control.
  if (recorder && app_.b_UserLevelIndex > 1) return;
  CPtzSlaveList& list = app_.C_ControlD;
  if (recorder) {
    std::string reply;
    // For recorders, the reset reply refills the kind-4 entries by their position in the reply. A
    // failed reset ends the press.
    if (!SendPtzReset(&reply)) return;
    const auto cameras = ParsePtzResetReply(reply);
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      list.SetKind4Entry(static_cast<BYTE>(i), cameras[i].deviceType, cameras[i].busNumber);
    }
  }
  // The press turns control on when no slave is current. The picker is shown the current ordinal
  // counted from 1.
  const bool controlOn = !list.IsCurrentSlave();
  CSelectPtzDlg picker(this, list.CurrentOrdinal() + 1, !controlOn, app_.fl_DisplayScale);
  // A picker the close takes away ends as its Cancel ends it, with the reset that lets the cameras
  // go: sent as it closes, while the session the reset belongs to still runs. Once the window is
  // gone, so is that session, and nothing is sent.
  QObject::connect(&picker, &QDialog::finished, &picker, [this, recorder] {
    if (closing_ && !destroyed_ && recorder) SendPtzCancelReset();
  });
  const int result = tavix::gui::runModal(picker);
  // A picker the close took away is no answer of the user's.
  if (closing_ || destroyed_) return;
  CVtxButton* key = m_btnPanel[kPanelKeyPtzControl];
  std::vector<BYTE> body;
  // Cancel sets the key's image from controlOn and, for recorders, lets the cameras go again.
  if (result == CSelectPtzDlg::kResultCancel) {
    key->SetImageIndex(controlOn ? 1 : 0);
    if (recorder) SendPtzCancelReset();
    return;
  }
  if (result == CSelectPtzDlg::kResultOk) {
    // The picker's number counts from 1, so number 3 selects kind-4 entry 2. The choice is
    // rejected when PtzSelectBody gives no body or that entry's type is 0.
    const int n = picker.m_nPtzNumber;
    const auto select = PtzSelectBody(n);
    if (!select || list.TypeOfKind4At(static_cast<BYTE>(n - 1)) == 0) {
      tavix::gui::showMessageBoxId(this, kInvalidPtzText);
      return;
    }
    list.MakeCurrent(SLAVE_KIND4, static_cast<BYTE>(n - 1));
    if (!controlOn) key->setToolTip(SplitStringPart(IDC_PTZ_CONTROL, true));
    key->SetImageIndex(1);
    body = *select;
    app_.b_VideoClickMode =
        VideoClickModeFor(list.TypeOfKind4At(static_cast<BYTE>(n - 1)), model, app_.str_FWVersion.get(),
                          app_.dw_Capability);
  } else if (result == CSelectPtzDlg::kResultEsc) {
    key->setToolTip(SplitStringPart(IDC_PTZ_CONTROL, false));
    list.MakeCurrent(SLAVE_KIND2, 0);
    key->SetImageIndex(0);
    if (app_.b_VideoClickMode == 2) app_.b_VideoClickMode = 1;
    body = PtzReleaseBody();
  } else {
    return;
  }
  CCgiQuery query(kCgiRS485Cmd);
  query.AddParam("Control", "K41R");
  query.AddParam("MASTER", "1");
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
  // A failed send marks frames and shows the failure. On success the item positions are laid out
  // again.
  if (!tavix::mainwnd::SendWindowRequest(kCgiRS485Cmd, query, body)) {
    app_.w_MarkFrames = kMarkFramesAfterFailure;
    tavix::gui::showMessageBoxId(this, kSendFailedText);
    return;
  }
  changeItemPositionNow();
}
