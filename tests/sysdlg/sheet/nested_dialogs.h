/*
 * Lists the dialogs the settings sheet opens from its pages, plus the playback search, each with a
 * name and a factory that builds it unshown. Most factories build from fixed sample rows. The
 * server log, write-CD and playback entries capture the device, writer, settings or disk list
 * passed to NestedDialogs. Callers such as a layout check can walk the list and open every dialog
 * the same way.
 */
#pragma once

#include <QDialog>
#include <QDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/kernel_object.h"
#include "burn/cd_writer.h"
#include "gui/dlg_get_path.h"
#include "mainwnd/playback_search_dlg.h"
#include "settings/ini_settings.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/disc/write_cd_dlg.h"
#include "sysdlg/pages/dvr/camera_edit_dlg.h"
#include "sysdlg/pages/dvr/detection_edit_dlg.h"
#include "sysdlg/pages/dvr/device_edit_dlg.h"
#include "sysdlg/pages/network/mail_account_edit_dlg.h"
#include "sysdlg/pages/unopened/time_setting_dlg.h"
#include "sysdlg/recordings/record_list_dialog.h"
#include "sysdlg/server_log/server_log_dialogs.h"
#include "sysdlg/sheet/recording_device.h"

namespace tavix::test {

// The sheet's nested dialogs, and the playback search, as they open.
struct DialogCase {
  // Name used in test messages.
  const char* name;
  // Builds the dialog for the given kernel object. Only the detection editor uses the argument.
  std::function<std::unique_ptr<QDialog>(KernelObject&)> make;
};

// The device, writer and settings are captured by reference, so they must outlive every call to
// the returned factories.
inline std::vector<DialogCase> NestedDialogs(RecordingDevice& device, CCDWriter& writer, CIniSettings& settings) {
  // Two sample disks, copied into the playback search factory, so the list keeps its own copy.
  const std::optional<std::vector<tavix::mainwnd::DiskChoice>> disks =
      std::vector<tavix::mainwnd::DiskChoice>{{"MASTER1", 0}, {"EXT-01", 4}};
  return {
      {"time setting", [](KernelObject&) {
         auto dialog = std::make_unique<sysdlg::CTimeSettingDlg>();
         // The dialog is initialised before being handed out, so callers get it filled as the
         // sheet would open it.
         dialog->OnInitDialog(false);
         return std::unique_ptr<QDialog>(std::move(dialog));
       }},
      {"device edit", [](KernelObject&) { return std::unique_ptr<QDialog>(std::make_unique<sysdlg::CDeviceEditDlg>(0, sysdlg::BusDevice{}, nullptr)); }},
      {"camera edit", [](KernelObject&) { return std::unique_ptr<QDialog>(std::make_unique<sysdlg::CCameraEditDlg>(0, sysdlg::CameraRow{"CAMERA 16"}, nullptr)); }},
      {"detection edit", [](KernelObject& app) {
         return std::unique_ptr<QDialog>(std::make_unique<sysdlg::CDetectionEditDlg>(app, 0, sysdlg::DetectionRow{}, true, nullptr));
       }},
      {"mail address", [](KernelObject&) {
         return std::unique_ptr<QDialog>(std::make_unique<sysdlg::CMailAccountEditDlg>(sysdlg::StringText(8329), "", nullptr));
       }},
      {"recorder log", [](KernelObject&) { return std::unique_ptr<QDialog>(std::make_unique<sysdlg::CDvrServerLogDlg>(std::vector<tavix::net::ServerLogRecord>{}, nullptr)); }},
      {"server log", [&device](KernelObject&) {
         return std::unique_ptr<QDialog>(std::make_unique<sysdlg::CServerLogDlg>(std::vector<tavix::net::ServerLogRecord>{}, device, nullptr));
       }},
      {"server log list", [](KernelObject&) { return std::unique_ptr<QDialog>(std::make_unique<sysdlg::CServerLogListDlg>(nullptr)); }},
      {"record list", [](KernelObject&) {
         // An empty record list with a title and zero for both numeric arguments. The empty
         // callback is never needed because nothing is chosen.
         return std::unique_ptr<QDialog>(std::make_unique<sysdlg::CRecordListDlg>(nullptr, std::vector<tavix::net::SearchListRecord>{},
                                                                          "Full Record List", 0, 0, std::function<void()>{}));
       }},
      {"folder picker", [](KernelObject&) {
         auto dialog = std::make_unique<CDlgGetPath>();
         // Starts the picker at an existing folder.
         dialog->SetPath(QDir::tempPath());
         return std::unique_ptr<QDialog>(std::move(dialog));
       }},
      {"write cd", [&writer, &settings](KernelObject&) { return std::unique_ptr<QDialog>(std::make_unique<sysdlg::CWriteCdDlg>(writer, settings)); }},
      {"playback search", [disks](KernelObject&) {
         // The search callback returns 1 without searching, so the dialog can be shown with no
         // device behind it.
         return std::unique_ptr<QDialog>(std::make_unique<tavix::mainwnd::CPlaybackSearchDlg>(
             "K41R", disks, [](const tavix::mainwnd::PlaybackSearch&) { return 1; }, nullptr));
       }},
  };
}

}  // namespace tavix::test
