#pragma once

#include <QImage>
#include <QWidget>

#include <array>

#include "mainwnd/camera_state.h"

class CVtxButton;

// The P20T camera's toolbar beside the main window: six buttons choose the part of the
// sensor the picture shows, two mirror it. The marks follow the state the camera
// reports in its stream, not the presses.
class CCmosToolBarDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 45;
  static constexpr int kHeight = 300;

  explicit CCmosToolBarDialog(QWidget* owner);

  // The state a frame header reported (zoom mode, flips in the byte's high bits).
  void OnUpdateState(std::uintptr_t wParam);

  const tavix::mainwnd::CameraState& state() const { return state_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void RefreshZoomMarks();
  void OnZoomMode(int mode);
  void OnRotate(bool horizontal);
  void send(BYTE command, const CCgiQuery& query);

  QImage background_;
  std::array<CVtxButton*, 8> buttons_{};
  tavix::mainwnd::CameraState state_;
};
