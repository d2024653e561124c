#include "sysdlg/disc/write_cd_setup.h"

#include "burn/cd_writer.h"
#include "sysdlg/disc/write_cd_dlg.h"
#include "sysdlg/disc/write_cd_progress.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kLaunchBurningToolFailed = 4119;

}  // namespace

bool SetUpDiscWriting(CCDWriter& writer, CIniSettings& settings, const std::string& backupPath,
                      std::uint64_t backupBytes, SheetDevice& device, SheetControl& sheet) {
  // The drive scan and the disc check take seconds on a real drive.
  int initialised = 0;
  device.RunLocal([&] { initialised = writer.Init(backupPath, WriteCdProgressCallback); });
  if (!sheet.Lives()) return false;
  if (initialised == 0) {
    device.ShowMessage(kLaunchBurningToolFailed);
    return false;
  }
  // Each pass is a fresh dialog: Close Disc comes again from the settings, Append Player unticked.
  while (true) {
    CWriteCdDlg dialog(writer, settings);
    if (dialog.SetParameters(backupPath, writer.DriveNames().data(), writer.m_nDriveCount, writer.m_dwMediaType,
                             backupBytes) == 0)
      return false;
    if (dialog.DoModal([&sheet](QDialog& shown) { return sheet.RunModal(shown); }) != CWriteCdDlg::IDOK)
      return false;
    if (!sheet.Lives()) return false;
    writer.m_bCloseDisc = dialog.m_bCloseDisc;
    writer.m_nDevice = dialog.m_nSelectedDrive;
    writer.m_strTargetPath = dialog.TargetName();
    int checked = 0;
    device.RunLocal([&] { checked = writer.CheckDisc(); });
    if (!sheet.Lives()) return false;
    if (checked != 0) return true;
  }
}

}  // namespace tavix::sysdlg
