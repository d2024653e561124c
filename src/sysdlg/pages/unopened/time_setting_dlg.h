#pragma once

#include <QDialog>

#include <ctime>

class QComboBox;
class QDateEdit;

namespace tavix::sysdlg {

// "Time Setting": one recording period as a start and an end date, hour and minute. It opens at
// now + 5 minutes unless the caller preset the times.
class CTimeSettingDlg : public QDialog {
 public:
  explicit CTimeSettingDlg(QWidget* parent = nullptr);

  // Fills the controls: from the preset times when `preset` is set, else from now + 5 minutes.
  void OnInitDialog(bool preset);
  // OK: the controls into the members, then the dialog closes with 1.
  void accept() override;

  std::time_t m_timeEnd = 0;
  std::time_t m_timeStart = 0;
  int m_nEndHour = -1;
  int m_nEndMinute = -1;
  int m_nStartHour = -1;
  int m_nStartMinute = -1;

  // The period the closed dialog describes, in local time with second 0.
  std::time_t startTime() const;
  std::time_t endTime() const;

 private:
  QDateEdit* startDate_;
  QDateEdit* endDate_;
  QComboBox* startHour_;
  QComboBox* startMinute_;
  QComboBox* endHour_;
  QComboBox* endMinute_;
};

}  // namespace tavix::sysdlg
