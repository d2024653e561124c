#include "sysdlg/disc/write_cd_setup.h"

#include "burn/cd_writer.h"
#include "gui/message_box_service.h"
#include "mainwnd/device_request_wait.h"
#include "sysdlg/disc/write_cd_dlg.h"
#include "sysdlg/disc/write_cd_progress.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kLaunchBurningToolFailed = 4119;

}  // namespace

bool SetUpDiscWriting(CCDWriter& writer, CIniSettings& settings, const std::string& backupPath,
                      std::uint64_t backupBytes, const std::function<int(QDialog&)>& runModal) {
  // The drive scan and the disc check take seconds on a real drive: they run on a worker while
  // the windows keep painting.
  int initialised = 0;
  tavix::mainwnd::RunDeviceRequest([&] { initialised = writer.Init(backupPath, WriteCdProgressCallback); });
  if (initialised == 0) {
    gui::showMessageBoxId(nullptr, kLaunchBurningToolFailed);
    return false;
  }
  // Each pass is a fresh dialog: Close Disc comes again from the settings, Append Player unticked.
  while (true) {
    CWriteCdDlg dialog(writer, settings);
    if (dialog.SetParameters(backupPath, writer.DriveNames().data(), writer.m_nDriveCount, writer.m_dwMediaType,
                             backupBytes) == 0)
      return false;
    if (dialog.DoModal(runModal) != CWriteCdDlg::IDOK) return false;
    writer.m_bCloseDisc = dialog.m_bCloseDisc;
    writer.m_nDevice = dialog.m_nSelectedDrive;
    writer.m_strTargetPath = dialog.TargetName();
    int checked = 0;
    tavix::mainwnd::RunDeviceRequest([&] { checked = writer.CheckDisc(); });
    if (checked != 0) return true;
  }
}

}  // namespace tavix::sysdlg
