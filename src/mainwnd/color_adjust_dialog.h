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
  CColorAdjustDlg(QWidget* parent, ColorFamily family, std::optional<ColorValues> device);

  // The values the dialog shows.
  ColorValues values() const;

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
  void showValues(const ColorValues& values);
  void OnOK();
  void OnChangeValue(Channel& channel, const QString& text);

  ColorFamily family_;
  std::array<QImage, 9> skin_;
  std::array<Channel, 3> channels_{};  // brightness, contrast, hue
  CVtxButton* apply_ = nullptr;
};
