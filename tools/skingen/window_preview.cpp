/*
 * Builds preview images of a client window and of the colour dialog from pictures already in a
 * SkinSet. DrawWindowPreview reads a layout row for one window size, fills the image with magenta,
 * then stretches the background and status bar. It paints sample text and a gradient video area,
 * then places the title, power, tool, channel, collapse and panel-key pictures at positions from
 * the row or at fixed offsets. Composer looks each picture up by name and skips names the set
 * lacks, so whatever was drawn below stays visible. DrawColourDialogPreview assembles the dialog
 * at a fixed 304 x 196 from frame pieces, buttons and icons.
 */
#include "window_preview.h"

#include <QLinearGradient>
#include <QPainter>

#include <string>

#include "ptz/device_type_table.h"
#include "skin/layout_table.h"
#include "skin/skin_names.h"
#include "skin_style.h"

using tavix::ptz::kPanelPicturesPerGroup;
using tavix::ptz::PanelKeyRect;
using tavix::ptz::PanelRect;
using tavix::ptz::PANELSTYLE_NUMBERED;
using tavix::skin::kBackgroundPictures;
using tavix::skin::kOnlineUserIconPicture;
using tavix::skin::kPanelDownPictures;
using tavix::skin::kPanelSetOfColumnGroup;
using tavix::skin::kPowerPictures;
using tavix::skin::kTitleBarPictures;
using tavix::skin::LAYOUT_COLLAPSE_BUTTON;
using tavix::skin::LAYOUT_EXPANDED_RECT;
using tavix::skin::LAYOUT_INFO_ORIGIN;
using tavix::skin::LAYOUT_ONLINE_ICON_RECT;
using tavix::skin::LAYOUT_POWER_BUTTON;
using tavix::skin::LAYOUT_STATUS_RECT;
using tavix::skin::LAYOUT_TITLE_BUTTONS;
using tavix::skin::LAYOUT_VIDEO_RECT;
using tavix::skin::LayoutColumnGroup;
using tavix::skin::LayoutTableRow;

namespace tavix::skingen {
namespace {

// Holds references only; the set and painter must outlive it.
class Composer {
 public:
  Composer(const SkinSet& set, QPainter& painter) : set_(set), painter_(painter) {}
  // Draws the picture at its own size with its top-left at the point; stretch instead scales it to
  // the rectangle.
  void place(std::string_view name, QPoint at) {
    const auto it = set_.pictures().find(std::string(name));
    if (it != set_.pictures().end()) painter_.drawImage(at, it->second);
  }
  void stretch(std::string_view name, const QRect& to) {
    const auto it = set_.pictures().find(std::string(name));
    if (it != set_.pictures().end()) painter_.drawImage(to, it->second);
  }

 private:
  const SkinSet& set_;
  QPainter& painter_;
};

// Reads four row values as left, top, right and bottom, with right and bottom exclusive. Example:
// 0, 0, 720, 576 gives a 720 x 576 rectangle.
QRect Columns(const LayoutTableRow& row, std::size_t column) {
  return QRect(QPoint(row[column], row[column + 1]), QPoint(row[column + 2] - 1, row[column + 3] - 1));
}

}  // namespace

QImage DrawWindowPreview(const SkinSet& set, std::size_t layoutIndex, std::size_t deviceType) {
  const LayoutTableRow& row = LayoutTable[layoutIndex];
  // The column group picks the background pictures, and through kPanelSetOfColumnGroup the picture
  // set for the collapse button and panel keys.
  const std::size_t group = LayoutColumnGroup(layoutIndex);
  const std::size_t panelSet = kPanelSetOfColumnGroup[group];
  const QRect window = Columns(row, LAYOUT_EXPANDED_RECT);
  QImage image(window.size(), QImage::Format_RGB32);
  // Magenta marks any area that no picture covers.
  image.fill(Qt::magenta);
  QPainter painter(&image);
  Composer compose(set, painter);
  // The background is stretched over the whole window first; everything after is drawn on top of
  // it.
  compose.stretch(kBackgroundPictures[group].backgroundEx, window);
  const QRect status = Columns(row, LAYOUT_STATUS_RECT);
  compose.stretch(kBackgroundPictures[group].statusBar, status);
  painter.setFont(SkinFont(12, false));
  painter.setPen(Qt::black);
  painter.drawText(status.topLeft() + QPoint(5, 14), QStringLiteral("FR:25  Start to get image!!"));
  compose.stretch(kOnlineUserIconPicture, Columns(row, LAYOUT_ONLINE_ICON_RECT));
  painter.setPen(QColor(0, 255, 255));
  painter.drawText(QPoint(row[LAYOUT_INFO_ORIGIN], row[LAYOUT_INFO_ORIGIN + 1] + 12), QStringLiteral("IP:127.0.0.1"));

  const QRect video = Columns(row, LAYOUT_VIDEO_RECT);
  QLinearGradient picture(video.topLeft(), video.bottomRight());
  picture.setColorAt(0, QColor(0x3c, 0x5a, 0x78));
  picture.setColorAt(1, QColor(0x78, 0x6e, 0x50));
  painter.fillRect(video, picture);

  // Button i goes at the column's x plus i times the sum of the values two and four places after
  // it, at the column's y. Example: x 600 with values 20 and 4 gives 600, 624 and 648.
  for (std::size_t i = 0; i < 3; ++i)
    compose.place(kTitleBarPictures[i].normal, QPoint(row[LAYOUT_TITLE_BUTTONS] + i * (row[LAYOUT_TITLE_BUTTONS + 2] +
                                                                                       row[LAYOUT_TITLE_BUTTONS + 4]),
                                                      row[LAYOUT_TITLE_BUTTONS + 1]));
  // The power button's x is the value two places after the column minus the column's own value;
  // its y is three places after.
  compose.place(kPowerPictures[0],
                QPoint(row[LAYOUT_POWER_BUTTON + 2] - row[LAYOUT_POWER_BUTTON], row[LAYOUT_POWER_BUTTON + 3]));
  const char* tools[] = {"BMP\\link.bmp",          "BMP\\vga.bmp",       "BMP\\high.bmp",
                         "BMP\\Image_Quality.bmp", "BMP\\snapshoot.bmp", "BMP\\Record_Button.bmp",
                         "BMP\\system_setting.bmp"};
  // Even column groups anchor the tools at x 688, y 34; odd ones at x 336, y 35. Tools are laid
  // out from the right, 28 px apart, so system_setting is rightmost and link sits 168 px to its
  // left.
  const int toolRight = group % 2 == 0 ? 688 : 336;
  const int toolTop = group % 2 == 0 ? 34 : 35;
  for (int i = 0; i < 7; ++i) compose.place(tools[6 - i], QPoint(toolRight - 28 * i, toolTop));
  compose.place("BMP\\Channel_dvr_Disable.bmp", QPoint(21, 30));
  // Channels 1 to 4 go at x 61, 96, 131 and 166; only channel 1 uses the enabled picture.
  for (int i = 1; i <= 4; ++i)
    compose.place(i == 1 ? "BMP\\Channel_1_Enable.bmp" : "BMP\\Channel_" + std::to_string(i) + "_Disable.bmp",
                  QPoint(61 + 35 * (i - 1), 30));

  compose.place(kPanelDownPictures[panelSet].normal,
                QPoint(row[LAYOUT_COLLAPSE_BUTTON], row[LAYOUT_COLLAPSE_BUTTON + 1]));
  for (const PanelButtonDesc& key : DeviceTypeTable[deviceType].buttons) {
    // Only keys carrying PANELFLAG_PLACED appear, each at the rectangle PanelKeyRect gives it for
    // this layout.
    if (!(key.w_Flags & PANELFLAG_PLACED)) continue;
    const PanelRect& rect = PanelKeyRect(key, layoutIndex);
    // Numbered-picture keys keep picture 0 in the first slot whatever the window size.
    const std::size_t slot = key.w_Style == PANELSTYLE_NUMBERED ? 0 : panelSet * kPanelPicturesPerGroup;
    compose.place(key.lpsz_Pictures[slot], QPoint(rect.left, rect.top));
  }
  return image;
}

QImage DrawColourDialogPreview(const SkinSet& set) {
  QImage image(304, 196, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  Composer compose(set, painter);
  // The frame has 10-px corners, a 32-px title band and a 13-px bottom band, with the edge
  // pictures stretched between the corners.
  compose.stretch("BMP\\TitleLeft.bmp", QRect(0, 0, 10, 32));
  compose.stretch("BMP\\TitleRight.bmp", QRect(294, 0, 10, 32));
  compose.stretch("BMP\\BottomLeft.bmp", QRect(0, 183, 10, 13));
  compose.stretch("BMP\\BottomRight.bmp", QRect(294, 183, 10, 13));
  compose.stretch("BMP\\TilteBar_ess.bmp", QRect(10, 0, 284, 32));
  compose.stretch("BMP\\LeftSide_ess.bmp", QRect(0, 32, 10, 151));
  compose.stretch("BMP\\RightSide_ess.bmp", QRect(294, 32, 10, 151));
  compose.stretch("BMP\\Bottom_ess.bmp", QRect(10, 183, 284, 13));
  compose.stretch("BMP\\Player_Logo.bmp", QRect(10, 7, 21, 15));
  // The client area is filled after the frame and does not overlap the logo, which sits in the
  // title band.
  painter.fillRect(QRect(10, 32, 284, 151), palette::kDialog);
  compose.place("BMP\\Title_Bar_Close.bmp", QPoint(280, 8));
  compose.place("BMP\\Dialog_default.bmp", QPoint(34, 160));
  compose.place("BMP\\Dialog_apply.bmp", QPoint(125, 160));
  compose.place("BMP\\Dialog_ok.bmp", QPoint(216, 160));
  const char* icons[] = {"BMP\\Dialog_Brightness.bmp", "BMP\\Dialog_Contrast.bmp", "BMP\\Dialog_Hue.bmp"};
  // The three rows are 40 px apart, at y 47, 87 and 127. Each has its icon at x 15, a 4-px track 8
  // px below the row top from x 60 to 210, and a 40 x 20 white box at x 240.
  for (int i = 0; i < 3; ++i) {
    compose.place(icons[i], QPoint(15, 47 + 40 * i));
    painter.fillRect(QRect(60, 47 + 40 * i + 8, 150, 4), QColor(0x9a, 0xa3, 0xad));
    painter.fillRect(QRect(240, 47 + 40 * i, 40, 20), Qt::white);
  }
  return image;
}

}  // namespace tavix::skingen
