#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "burn/cd_writer.h"
#include "gui/modal_runner.h"
#include "platform/types.h"

class CIniSettings;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tavix::sysdlg {

// "Write CD Setting": the drive, the name on the disc, Close Disc and Append Player for one
// backup. Runs modally: 1 after OK, 2 after "CANCEL WRITING CD", Esc or the close box.
class CWriteCdDlg : public QDialog {
 public:
  static constexpr int kDialogId = 349;
  static constexpr int IDC_SOURCE_FILE = 1040;
  static constexpr int IDC_FILE_NAME = 1041;
  static constexpr int IDC_CANCEL_WRITING = 1068;
  static constexpr int IDC_DEVICE = 1195;
  static constexpr int IDC_CLOSE_DISC = 1506;
  static constexpr int IDC_IMPORT_LAST_SESSION = 1507;
  static constexpr int IDC_CD = 1508;
  static constexpr int IDC_DVD = 1509;
  static constexpr int IDC_APPEND_PLAYER = 1510;
  static constexpr int IDOK = 1;
  static constexpr int kCancelled = 2;

  // `writer` receives the needed bytes; `settings` keeps "Write CD Close Option".
  CWriteCdDlg(CCDWriter& writer, CIniSettings& settings, QWidget* parent = nullptr);

  // Takes the backup file, the writer's drive names and media type and the backup's size in
  // bytes; 0 when there is no drive to offer.
  int SetParameters(const std::string& sourcePath, const CCDWriter::DriveName* driveNames, int driveCount,
                    DWORD mediaType, std::uint64_t sizeBytes);

  // The name the backup gets: its own folder followed by the typed name.
  std::string TargetName() const { return m_strTargetFolder + m_strFileName; }

  // Fills the controls and runs the dialog through `runModal` (the installed modal runner unless
  // given).
  int DoModal(const std::function<int(QDialog&)>& runModal = gui::runModal);

  void reject() override;

  int m_bCloseDisc = 0;
  int m_bImportLastSession = 0;
  std::string m_strSourceFile;
  int m_bAppendPlayer = 0;
  std::string m_strFileName;
  int m_nSelectedDrive = 0;
  DWORD m_nMediaType = 1;
  std::string m_strTargetFolder;

 private:
  void OnInitDialog();
  void OnSelchangeDevice(int index);
  void OnCloseDisc();
  void OnAppendPlayer();
  void OnChangeFileName(const QString& text);
  void OnCd();
  void OnDvd();
  // Copies the members into the controls.
  void ShowMembers();

  CCDWriter& writer_;
  CIniSettings& settings_;
  const CCDWriter::DriveName* m_ppszDriveNames = nullptr;
  int m_nDriveCount = 0;

  QLineEdit* m_editSource;
  QLineEdit* m_editName;
  QComboBox* m_cbDevice;
  QCheckBox* m_checkCloseDisc;
  QCheckBox* m_checkAppendPlayer;
  QCheckBox* m_checkImportLastSession;
  QRadioButton* m_radioCd;
  QRadioButton* m_radioDvd;
};

}  // namespace tavix::sysdlg
