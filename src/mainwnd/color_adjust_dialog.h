#pragma once

#include <QDialog>
#include <QImage>

#include <array>
#include <optional>

#include "mainwnd/color_values.h"

class QLineEdit;
class QSlider;
class CVtxButton;

// The picture-colour dialog: brightness, contrast and hue of the device's picture on
// three sliders with number fields; apply sends them and keeps the dialog open.
// Without the device's values or its pictures apply stays disabled, so nothing that
// was not loaded is ever sent.
class CColorAdjustDlg : public QDialog {
  Q_OBJECT

 public:
  CColorAdjustDlg(QWidget* parent, tavix::mainwnd::ColorFamily family,
                  std::optional<tavix::mainwnd::ColorValues> device);

  // The values the dialog shows.
  tavix::mainwnd::ColorValues values() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct Channel {
    QSlider* slider;
    QLineEdit* field;
  };

  bool loadSkin();
  void createControls();
  void showValues(const tavix::mainwnd::ColorValues& values);
  void OnOK();
  void OnChangeValue(Channel& channel, const QString& text);

  tavix::mainwnd::ColorFamily family_;
  std::array<QImage, 9> skin_;
  std::array<Channel, 3> channels_{};  // brightness, contrast, hue
  CVtxButton* apply_ = nullptr;
};
