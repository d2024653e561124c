#pragma once

#include <QDialog>

#include <array>
#include <atomic>
#include <memory>

#include "sysdlg/pages/dvr/detection_preview.h"
#include "sysdlg/pages/dvr/detection_rules.h"

class QComboBox;
class QLineEdit;
class QPushButton;
struct KernelObject;

namespace tavix::sysdlg {

class AreaView;

// "Edit": one channel of the Detection page. LS, SS and TS are kept within 0-15 and RE within 0-61
// as typed. "Setup" grows the dialog by the area editor: the channel's live picture under the grid
// of cells, where clicks and drags select and clear cells, with SELECT ALL and CLEAR ALL beside it.
// Closing the dialog ends its preview thread first.
class CDetectionEditDlg : public QDialog {
 public:
  CDetectionEditDlg(KernelObject& app, int row, const DetectionRow& values, bool normallyOpenCapability,
                    QWidget* parent);

  DetectionChoice choice() const;
  // The area editor's picture, once Setup made it.
  AreaView* areaView() const { return view_; }

  void done(int result) override;

 private:
  void OnSetup();
  void SetArea(BYTE fill);
  void OnPictureArrived();

  KernelObject& app_;
  QComboBox* detect_;
  std::array<QLineEdit*, 4> values_{};
  QComboBox* polarity_;
  QPushButton* setup_;
  QPushButton* selectAll_;
  QPushButton* clearAll_;
  QWidget* areaPanel_;
  AreaView* view_ = nullptr;
  DetectionRow initial_;
  tavix::sections::MotionGrid area_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::atomic<bool> repaintQueued_{false};
  // Declared last, so it goes first: the thread ends before anything it reports to.
  DetectionPreview preview_;
};

}  // namespace tavix::sysdlg
