/*
 * Builds and runs the colour dialog: a frameless 304×196 dialog centred on the primary screen's
 * work area, skinned from nine bitmaps, with three slider-and-field rows plus Default, Apply and
 * close buttons. Values enter through showValues, either device values converted by
 * DialogColorValues for the family or the family's defaults. Each slider and its field keep each
 * other in step through signals. OnOK reads the sliders, converts them back with DeviceColorValues
 * and sends a SetColor request, and the dialog stays open. The constructor runs loadSkin, then
 * createControls, then showValues, because showValues dereferences the widgets that createControls
 * makes.
 */
#include "mainwnd/color_adjust_dialog.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QWindow>

#include <string>

#include "gui/device_pixel_picture.h"
#include "gui/keys_without_input_method.h"
#include "gui/message_box_service.h"
#include "gui/skin_image.h"
#include "gui/vtx_button.h"
#include "gui/window_shape.h"
#include "mainwnd/device_request_wait.h"
#include "mainwnd/rounded_region.h"
#include "mainwnd/window_commands.h"
#include "mainwnd/window_texts.h"

using tavix::mainwnd::ColorFamily;
using tavix::mainwnd::ColorValues;
using tavix::mainwnd::DefaultColorValues;
using tavix::mainwnd::DeviceColorValues;
using tavix::mainwnd::DialogColorValues;
using tavix::mainwnd::kCgiSetColor;
using tavix::mainwnd::kColorMax;
using tavix::mainwnd::kColorPageStep;
using tavix::mainwnd::kSendTimeoutText;
using tavix::mainwnd::RoundedRegion;
using tavix::mainwnd::SetColorQuery;
using tavix::mainwnd::TypedColorValue;

namespace {

// The skin rectangles cover exactly 0-303 by 0-195, which is this size.
constexpr int kWidth = 304;
constexpr int kHeight = 196;
constexpr int kDialogCorner = 5;
const QColor kBody(0xDD, 0xDD, 0xDD);

// Skin pieces in load order, each with the rectangle it is stretched into.
struct Piece {
  const char* file;
  QRect target;
};
// QRect(QPoint, QPoint) includes both corners, so the pieces meet without gaps: the title runs
// 0-31, the sides 32-182 and the bottom 183-195, and for example the title bar spans 10-293 (284
// pixels) between the 10-pixel corners. paintEvent draws in this same order, so the logo lands on
// top of the title bar.
const std::array<Piece, 9> kPieces = {{
    {"BMP\\TitleLeft.bmp", QRect(QPoint(0, 0), QPoint(9, 31))},
    {"BMP\\TitleRight.bmp", QRect(QPoint(294, 0), QPoint(303, 31))},
    {"BMP\\TilteBar_ess.bmp", QRect(QPoint(10, 0), QPoint(293, 31))},
    {"BMP\\LeftSide_ess.bmp", QRect(QPoint(0, 32), QPoint(9, 182))},
    {"BMP\\RightSide_ess.bmp", QRect(QPoint(294, 32), QPoint(303, 182))},
    {"BMP\\BottomLeft.bmp", QRect(QPoint(0, 183), QPoint(9, 195))},
    {"BMP\\BottomRight.bmp", QRect(QPoint(294, 183), QPoint(303, 195))},
    {"BMP\\Bottom_ess.bmp", QRect(QPoint(10, 183), QPoint(293, 195))},
    {"BMP\\Player_Logo.bmp", QRect(QPoint(10, 7), QPoint(30, 21))},
}};

// A row's top is shared by its slider, field, label and the painted "-" and "+".
struct ChannelPlace {
  int sliderId;
  int fieldId;
  int labelId;
  const char* label;
  const char* tip;
  int top;
};
// The order matches brightness, contrast, hue in ColorValues, which showValues and values() rely
// on. Rows are 40 pixels apart.
constexpr std::array<ChannelPlace, 3> kChannels = {{
    {1313, 1040, 8523, "BMP\\Dialog_Brightness.bmp", "Brightness", 47},
    {1315, 1041, 8524, "BMP\\Dialog_Contrast.bmp", "Contrast", 87},
    {1316, 1042, 8525, "BMP\\Dialog_Hue.bmp", "Hue", 127},
}};

// The "over" picture serves as both the second and the third image.
CVtxButton* skinnedButton(QWidget* parent, int id, const QRect& rect, const char* flat, const char* over,
                          WORD style) {
  auto* button = new CVtxButton(parent);
  button->setObjectName(QString::number(id));
  button->setGeometry(rect);
  button->LoadButtonBitmap(flat, over, over, style);
  return button;
}

}  // namespace

CColorAdjustDlg::CColorAdjustDlg(QWidget* parent, ColorFamily family, std::optional<ColorValues> device)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), family_(family) {
  setObjectName("278");
  setFixedSize(kWidth, kHeight);
  tavix::gui::SetWindowShape(*this, RoundedRegion(kWidth, kHeight, kDialogCorner));
  // With no primary screen the dialog keeps its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect work = screen->availableGeometry();
    // Example: a 1920×1040 work area at 0,0 gives x = (1920-304)/2 = 808 and y = (1040-196)/2 =
    // 422.
    move(work.left() + (work.width() - kWidth) / 2, work.top() + (work.height() - kHeight) / 2);
  }
  // The controls are created even when the skin fails; the result only decides whether apply is
  // enabled.
  const bool skinned = loadSkin();
  createControls();
  // Without device values the dialog shows 0, 0, 0.
  showValues(device ? DialogColorValues(family_, *device) : ColorValues{});
  // Apply is enabled only when every skin piece loaded and the device values were given.
  apply_->setEnabled(skinned && device.has_value());
}

bool CColorAdjustDlg::loadSkin() {
  for (std::size_t i = 0; i < kPieces.size(); ++i) {
    skin_[i] = tavix::gui::LoadSkinImage(kPieces[i].file);
    // Loading stops at the first missing piece; later slots stay null and paintEvent skips them.
    if (skin_[i].isNull()) return false;
  }
  return true;
}

void CColorAdjustDlg::createControls() {
  apply_ = skinnedButton(this, 1, QRect(QPoint(125, 160), QPoint(212, 184)), "BMP\\Dialog_apply.bmp",
                         "BMP\\Dialog_apply_over.bmp", BTNSTYLE_PUSH);
  auto* close = skinnedButton(this, 2, QRect(QPoint(216, 160), QPoint(259, 184)), "BMP\\Dialog_ok.bmp",
                              "BMP\\Dialog_ok_over.bmp", BTNSTYLE_PUSH);
  auto* defaults = skinnedButton(this, 1306, QRect(QPoint(34, 160), QPoint(121, 184)), "BMP\\Dialog_default.bmp",
                                 "BMP\\Dialog_default_over.bmp", BTNSTYLE_PUSH);
  auto* titleClose = skinnedButton(this, 8300, QRect(QPoint(280, 8), QPoint(292, 20)), "BMP\\Title_Bar_Close.bmp",
                                   "BMP\\Title_Bar_Close_a.bmp", BTNSTYLE_HOVER);
  connect(apply_, &QAbstractButton::clicked, this, [this] { OnOK(); });
  connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(titleClose, &QAbstractButton::clicked, this, &QDialog::reject);
  // Default only shows the family's values; nothing is sent until apply.
  connect(defaults, &QAbstractButton::clicked, this, [this] { showValues(DefaultColorValues(family_)); });

  for (std::size_t i = 0; i < kChannels.size(); ++i) {
    const ChannelPlace& place = kChannels[i];
    Channel& channel = channels_[i];
    channel.slider = new QSlider(Qt::Horizontal, this);
    channel.slider->setObjectName(QString::number(place.sliderId));
    channel.slider->setRange(0, kColorMax);
    channel.slider->setPageStep(kColorPageStep);
    channel.slider->setGeometry(60, place.top, 150, 20);
    channel.field = new QLineEdit(this);
    channel.field->setObjectName(QString::number(place.fieldId));
    channel.field->setGeometry(240, place.top, 40, 20);
    // The field keeps only its digits.
    tavix::gui::TakeKeysWithoutInputMethod(*channel.field);
    auto* label = new CVtxButton(this);
    label->setObjectName(QString::number(place.labelId));
    label->setGeometry(15, place.top, 20, 20);
    label->setToolTip(place.tip);
    label->LoadButtonBitmap(place.label, BTNSTYLE_SINGLE);
    // setText does not emit textEdited, so this update does not loop back into OnChangeValue. The
    // reference points into the member array, which lives as long as the dialog.
    connect(channel.slider, &QSlider::valueChanged, this,
            [&channel](int value) { channel.field->setText(QString::number(value)); });
    // This fires only for user edits, so each keystroke is checked at once.
    connect(channel.field, &QLineEdit::textEdited, this,
            [this, &channel](const QString& text) { OnChangeValue(channel, text); });
  }
}

void CColorAdjustDlg::showValues(const ColorValues& values) {
  const int numbers[] = {values.brightness, values.contrast, values.hue};
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    channels_[i].slider->setValue(numbers[i]);
    // The explicit setText also covers a value equal to the slider's current one, where setValue
    // emits no valueChanged.
    channels_[i].field->setText(QString::number(numbers[i]));
  }
}

ColorValues CColorAdjustDlg::values() const {
  // The sliders are the source of truth, because OnChangeValue always moves the slider and
  // rewrites the field.
  return {channels_[0].slider->value(), channels_[1].slider->value(), channels_[2].slider->value()};
}

// Example: typing "300" gives 255, so the slider moves to 255 and the field is rewritten to "255".
// A field with no digit gets the slider's current number back.
void CColorAdjustDlg::OnChangeValue(Channel& channel, const QString& text) {
  const auto typed = TypedColorValue(text.toStdString());
  const int value = typed ? *typed : channel.slider->value();
  channel.slider->setValue(value);
  channel.field->setText(QString::number(value));
}

void CColorAdjustDlg::OnOK() {
  // For the Shifted family, brightness and hue are shifted by 128 again on the way out; contrast
  // passes unchanged.
  const CCgiQuery query = SetColorQuery(DeviceColorValues(family_, values()));
  // A failed send only shows the timeout message; the dialog and its values stay.
  if (!tavix::mainwnd::SendWindowRequest(kCgiSetColor, query)) tavix::gui::showMessageBoxId(this, kSendTimeoutText);
}

void CColorAdjustDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (std::size_t i = 0; i < kPieces.size(); ++i) {
    if (!skin_[i].isNull()) tavix::gui::DrawPictureOnPixels(painter, kPieces[i].target, skin_[i]);
  }
  // The body is filled after the frame pieces, inside their inner edge.
  painter.fillRect(QRect(QPoint(10, 32), QPoint(293, 182)), kBody);
  painter.setPen(Qt::black);
  for (const ChannelPlace& place : kChannels) {
    // Adding the ascent to the row top puts the top of the signs level with the row top.
    const int baseline = place.top + painter.fontMetrics().ascent();
    painter.drawText(50, baseline, "-");
    painter.drawText(215, baseline, "+");
  }
}

void CColorAdjustDlg::mousePressEvent(QMouseEvent* event) {
  // A press anywhere on the body drags the caption-less dialog.
  if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
  QDialog::mousePressEvent(event);
}
