#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>
#include <vector>

#include "app/program_copy.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// "Copy Program": copies the program's files into the chosen folder, one file per step
// so the progress shows, then points the copy's settings at its own folder. OK stays
// disabled, and the dialog open, until the copy has ended.
class CCopyProgramDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int IDC_PROGRESS = 1354;
  static constexpr int IDC_PERCENT = 1355;
  static constexpr int IDOK = 1;
  // Lets the dialog appear before the copy starts.
  static constexpr int kStartDelayMs = 500;

  CCopyProgramDlg(QWidget* parent, QString source, QString destination, std::vector<tavix::app::ProgramCopyItem> items);

  bool copying() const { return copying_; }

  void reject() override;

 private:
  void CopyProgramTimerProc();
  void copyStep();
  void finish();
  void showProgress();

  QProgressBar* m_Progress;
  QLabel* m_percent;
  QPushButton* m_ok;
  QTimer* m_timer;
  tavix::app::ProgramCopy copy_;
  bool copying_ = true;
};

namespace tavix::login {

// The login window's Copy button, after the folder picker: copies the program's files from
// `source` into `destination` with the dialog (which refuses the program folder itself
// and any folder inside it).
void RunCopyProgram(QWidget* parent, const std::filesystem::path& source, const std::filesystem::path& destination);

}  // namespace tavix::login
