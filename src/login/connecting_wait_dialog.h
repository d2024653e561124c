#pragma once

#include <QDialog>
#include <QTimer>

#include "platform/types.h"

class QLabel;

// A small box that counts "Connecting...." while the connection thread works, closes
// when it reports the connection finished, and gives the program up after 20 s.
class CConnectingWaitDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kProgressTimer = 1037;
  static constexpr int kGiveUpTimer = 1038;
  static constexpr int kProgressMs = 100;
  static constexpr int kGiveUpMs = 20000;
  static constexpr WORD IDC_PROGRESS_TEXT = 1092;
  static constexpr WORD IDC_CANCEL = 1197;

  explicit CConnectingWaitDialog(QWidget* parent = nullptr);

  // One tick of either timer.
  void OnTimer(int id);
  // Cancel ends the process.
  void OnCancel();

  bool finished() const { return doneFlag_; }
  bool timersRunning() const { return progress_.isActive() || giveUp_.isActive(); }

 private:
  QLabel* progressText_ = nullptr;
  QTimer progress_;
  QTimer giveUp_;
  bool doneFlag_ = false;
};
