/*
 * Lays out the fixed-size PTZ selection dialog at a display scale and ends it with the OK, CANCEL
 * or ESC result. OK takes the number only when the field parses; CANCEL and ESC end the dialog at
 * once.
 */
#include "mainwnd/select_ptz_dialog.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/keys_without_input_method.h"
#include "gui/message_box_service.h"
#include "res/string_table.h"

namespace {

constexpr unsigned kEscTipId = 3204;
constexpr const char* kIntegerPrompt = "Please enter an integer.";

// Truncates: 284 at scale 1.5 gives 426, 92 gives 138.
int scaled(int value, float scale) { return static_cast<int>(static_cast<float>(value) * scale); }

}  // namespace

CSelectPtzDlg::CSelectPtzDlg(QWidget* parent, int ptzNumber, bool slaveCurrent, float displayScale)
    : QDialog(parent, Qt::Dialog | Qt::Tool), m_nPtzNumber(ptzNumber) {
  setObjectName("290");
  setWindowTitle("Select PTZ device");
  // A zero or negative scale falls back to 1.
  const float s = displayScale > 0 ? displayScale : 1.0f;
  setFixedSize(scaled(284, s), scaled(92, s));

  auto* select = new QLabel("SELECT  NO :", this);
  select->setObjectName("1334");
  select->setGeometry(scaled(12, s), scaled(12, s), scaled(80, s), scaled(20, s));
  number_ = new QLineEdit(QString::number(ptzNumber), this);
  number_->setObjectName("1040");
  // The validator lets the field be emptied, and empty text fails to parse in OnOK.
  number_->setValidator(new QIntValidator(0, 99999, number_));
  tavix::gui::TakeKeysWithoutInputMethod(*number_);
  number_->setGeometry(scaled(96, s), scaled(10, s), scaled(60, s), scaled(22, s));
  auto* ptz = new QLabel("PTZ", this);
  ptz->setObjectName("1335");
  ptz->setGeometry(scaled(164, s), scaled(12, s), scaled(40, s), scaled(20, s));

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  ok->setDefault(true);
  ok->setGeometry(scaled(12, s), scaled(42, s), scaled(74, s), scaled(37, s));
  auto* cancel = new QPushButton("CANCEL", this);
  cancel->setObjectName("2");
  cancel->setGeometry(scaled(96, s), scaled(42, s), scaled(74, s), scaled(37, s));
  auto* esc = new QPushButton("ESC", this);
  esc->setObjectName("1068");
  esc->setToolTip(QString::fromUtf8(tavix::res::LoadStringText(kEscTipId).data()));
  esc->setGeometry(scaled(180, s), scaled(42, s), scaled(90, s), scaled(37, s));
  // Without ESC, CANCEL moves right and widens so it ends where ESC ended.
  if (slaveCurrent) {
    cancel->setGeometry(scaled(172, s), scaled(42, s), scaled(98, s), scaled(37, s));
    esc->hide();
  }
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
  connect(esc, &QPushButton::clicked, this, [this] { done(kResultEsc); });
}

void CSelectPtzDlg::OnOK() {
  bool parsed = false;
  const int value = number_->text().toInt(&parsed);
  if (!parsed) {
    // Nothing to take: the dialog stays open.
    tavix::gui::showMessageBox(this, QString::fromLatin1(kIntegerPrompt));
    return;
  }
  // Stored before done, so the caller can read the number after the dialog returns.
  m_nPtzNumber = value;
  done(kResultOk);
}
