#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include "platform/types.h"

class CVtxButton;

// A skinned about box: background, logo, the version text and a picture OK button.
class CApplicationInfoDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 304;
  static constexpr int kHeight = 238;

  explicit CApplicationInfoDialog(QWidget* parent = nullptr);

  // False when the background or the logo picture was missing: the OK button then
  // stays without pictures where the template put it.
  bool setUpComplete() const { return setUpComplete_; }
  const QString& versionText() const { return m_strVersion; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BOOL OnInitDialog();

  QImage background_;
  QImage logo_;
  QString m_strVersion;
  CVtxButton* ok_ = nullptr;
  bool setUpComplete_ = false;
};
