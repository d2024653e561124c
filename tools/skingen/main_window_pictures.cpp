// The main window's chrome: backgrounds of the six picture groups (collapsed and
// expanded), status bars, status icons, title-bar, power and expand/collapse buttons,
// and the turbo pictures of the arrow, zoom and focus keys.
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <set>
#include <string>

#include "ptz/device_type_table.h"
#include "skin/layout_table.h"
#include "skin/skin_names.h"
#include "skin_registry.h"
#include "skin_style.h"

using tavix::ptz::PanelRect;
using tavix::skin::BackgroundPictures;
using tavix::skin::kAlarmIconPicture;
using tavix::skin::kBackgroundPictures;
using tavix::skin::kLayoutColumnGroupCount;
using tavix::skin::kLayoutRowCount;
using tavix::skin::kOnlineUserIconPicture;
using tavix::skin::kPanelDownPictures;
using tavix::skin::kPanelSetCount;
using tavix::skin::kPanelSetOfColumnGroup;
using tavix::skin::kPanelUpPictures;
using tavix::skin::kPowerPictures;
using tavix::skin::kTitleBarButtonCount;
using tavix::skin::kTitleBarPictures;
using tavix::skin::kTurboArrowKeys;
using tavix::skin::kTurboArrowPictures;
using tavix::skin::kTurboZoomFocusKeys;
using tavix::skin::kTurboZoomFocusPictures;
using tavix::skin::LAYOUT_COLLAPSE_BUTTON;
using tavix::skin::LAYOUT_COLLAPSED_RECT;
using tavix::skin::LAYOUT_EXPAND_BUTTON;
using tavix::skin::LAYOUT_EXPANDED_RECT;
using tavix::skin::LAYOUT_ONLINE_ICON_RECT;
using tavix::skin::LAYOUT_POWER_BUTTON;
using tavix::skin::LAYOUT_STATUS_RECT;
using tavix::skin::LAYOUT_TITLE_BUTTONS;
using tavix::skin::LAYOUT_VIDEO_RECT;
using tavix::skin::LayoutTableRow;

namespace tavix::skingen {
namespace {

using palette::kEdge;

// The title area ends where the status bar begins.
constexpr int kTitleBottom = 62;
constexpr int kWindowCornerRadius = 7;
// The full recorder's row: its rectangles are those of every row for the keys drawn here.
constexpr std::size_t kReferenceType = 2;

// A row stores left, top, right and bottom with exclusive right and bottom edges. QRect's
// two-point form is inclusive, so 1 is subtracted; for example 10,20,110,70 gives a 100 x 50
// rectangle.
QRect ColumnsRect(const LayoutTableRow& row, std::size_t column) {
  return QRect(QPoint(row[column], row[column + 1]), QPoint(row[column + 2] - 1, row[column + 3] - 1));
}

// Here the four entries are x, y, width and height rather than edges.
QRect ButtonRect(const LayoutTableRow& row, std::size_t column) {
  return QRect(row[column], row[column + 1], row[column + 2], row[column + 3]);
}

// Every video rectangle the rows of a column group use, with room for the sunken frame.
QRect VideoWell(std::size_t group) {
  // A null QRect added to the first rectangle gives that rectangle. The rows of one group sit
  // kLayoutColumnGroupCount apart, starting at group, and the union grows by 2 pixels on each
  // side.
  QRect well;
  for (std::size_t index = group; index < kLayoutRowCount; index += kLayoutColumnGroupCount)
    well = well.united(ColumnsRect(LayoutTable[index], LAYOUT_VIDEO_RECT));
  return well.adjusted(-2, -2, 2, 2);
}

void DrawTitleBand(QPainter& painter, int width) {
  QLinearGradient band(0, 0, 0, kTitleBottom);
  band.setColorAt(0, palette::kTitleTop);
  band.setColorAt(1, palette::kTitleBottom);
  painter.fillRect(QRect(0, 0, width, kTitleBottom), band);
  // A one-pixel edge line at y 62 marks where the status bar starts.
  painter.fillRect(QRect(0, kTitleBottom, width, 1), kEdge);
  painter.setFont(SkinFont(13, true));
  painter.setPen(palette::kAccent);
  painter.drawText(QPoint(14, 19), QStringLiteral("TAVIX"));
  painter.setFont(SkinFont(9, false));
  painter.setPen(palette::kLabelRestricted.lighter(140));
  painter.drawText(QPoint(64, 19), QStringLiteral("Network Video Client"));
}

// group is a layout row index; the caller passes the panel set of a column group. The picture
// covers the whole collapsed or expanded window, and everything is drawn in its own coordinates.
QImage DrawBackground(std::size_t group, bool expanded) {
  const LayoutTableRow& row = LayoutTable[group];
  const QRect window = ColumnsRect(row, expanded ? LAYOUT_EXPANDED_RECT : LAYOUT_COLLAPSED_RECT);
  QImage image(window.size(), QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient body(0, 0, 0, window.height());
  body.setColorAt(0, palette::kWindow.lighter(108));
  body.setColorAt(1, palette::kWindow.darker(110));
  painter.fillRect(image.rect(), body);
  DrawTitleBand(painter, window.width());

  const QRect well = VideoWell(group);
  painter.fillRect(well, palette::kVideo);

  const QRect expand = ButtonRect(row, LAYOUT_EXPAND_BUTTON);
  if (expanded) {
    // The key deck: a recessed plate from the expand button's row to the window's foot.
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-pixel coordinates put the antialiased one-pixel outline on pixel centres. The deck
    // starts 3.5 pixels above the expand button and ends 3 pixels above the window's foot.
    const qreal deckTop = expand.top() - 3.5;
    const QRectF deck(4.5, deckTop, window.width() - 9.0, window.height() - 3.0 - deckTop);
    painter.setPen(QPen(kEdge, 1));
    painter.setBrush(palette::kDeck);
    painter.drawRoundedRect(deck, 6, 6);
    painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // A faint highlight runs one pixel below the deck's bottom edge, inset 6 pixels to clear the
    // rounded corners.
    painter.drawLine(deck.bottomLeft() + QPointF(6, 1), deck.bottomRight() + QPointF(-6, 1));
  } else {
    painter.setPen(QPen(QColor(255, 255, 255, 18), 1));
    painter.drawLine(QPoint(8, well.bottom() + 4), QPoint(window.width() - 9, well.bottom() + 4));
  }
  // A thin rim along the rounded window outline.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(palette::kRim, 1));
  // The 0.5 inset keeps the whole one-pixel rim inside the image.
  painter.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), kWindowCornerRadius,
                          kWindowCornerRadius);
  return image;
}

QImage DrawStatusBar(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient fill(0, 0, 0, size.height());
  fill.setColorAt(0, palette::kStatusTop);
  fill.setColorAt(1, palette::kStatusBottom);
  painter.fillRect(image.rect(), fill);
  painter.setPen(kEdge);
  // drawRect with a pen covers one extra pixel to the right and below, so shrinking by 1 keeps the
  // border inside the image. The white highlight then sits on row 1, just inside it.
  painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
  painter.setPen(QColor(255, 255, 255, 150));
  painter.drawLine(1, 1, size.width() - 2, 1);
  return image;
}

QImage DrawIcon(QSize size, Glyph glyph, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(palette::kStatusTop.darker(104));
  QPainter painter(&image);
  // The glyph square is the smaller side minus 1, centred. For example 20 x 16 gives side 15 at
  // offset 2.5, 0.5.
  const qreal side = std::min(size.width(), size.height()) - 1.0;
  DrawGlyph(painter, glyph, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side), colour);
  return image;
}

QSize KeySize(std::size_t key, std::size_t set) {
  // Only the width and height of the key's rectangle for this panel set, taken from the reference
  // device type, are used.
  const PanelRect& rect = DeviceTypeTable[kReferenceType].buttons[key].rc_Layout[set];
  return {rect.width(), rect.height()};
}

void RenderMainWindow(SkinSet& set) {
  std::set<std::string, std::less<>> drawn;
  // Several groups can share a picture name. The drawing lambda runs only when emplace adds the
  // name for the first time, so each shared name is drawn once. The std::less<> comparator lets
  // string_view names be compared without building a string.
  const auto once = [&](std::string_view name, auto draw) {
    if (drawn.emplace(name).second) set.add(name, draw());
  };
  for (std::size_t group = 0; group < kLayoutColumnGroupCount; ++group) {
    // source is the layout row whose geometry this column group's pictures use.
    const std::size_t source = kPanelSetOfColumnGroup[group];
    const BackgroundPictures& names = kBackgroundPictures[group];
    once(names.background, [&] { return DrawBackground(source, false); });
    once(names.backgroundEx, [&] { return DrawBackground(source, true); });
    const QRect status = ColumnsRect(LayoutTable[source], LAYOUT_STATUS_RECT);
    once(names.statusBar, [&] { return DrawStatusBar(status.size()); });
  }
  // The size comes from row 0, and both status icons use it.
  const QRect icon = ColumnsRect(LayoutTable[0], LAYOUT_ONLINE_ICON_RECT);
  set.add(kOnlineUserIconPicture, DrawIcon(icon.size(), Glyph::Person, palette::kOnline.darker(130)));
  set.add(kAlarmIconPicture, DrawIcon(icon.size(), Glyph::Bell, palette::kRecord));

  const LayoutTableRow& vga = LayoutTable[0];
  const QSize titleButton(vga[LAYOUT_TITLE_BUTTONS + 2], vga[LAYOUT_TITLE_BUTTONS + 3]);
  constexpr Glyph kTitleGlyphs[kTitleBarButtonCount] = {Glyph::Minimise, Glyph::FullScreen, Glyph::Close, Glyph::Help};
  for (std::size_t i = 0; i < kTitleBarButtonCount; ++i) {
    const Face face{kTitleGlyphs[i], {}, {}};
    Face hover = face;
    // Only Close gets a tint, and only in its hover picture.
    if (kTitleGlyphs[i] == Glyph::Close) hover.tint = palette::kRecord.lighter(115);
    set.add(kTitleBarPictures[i].normal, DrawKey(titleButton, Look::Normal, face, palette::kTitleTop, 2));
    set.add(kTitleBarPictures[i].hover, DrawKey(titleButton, Look::Hover, hover, palette::kTitleTop, 2));
  }

  // The power button's width and height are the first two entries at LAYOUT_POWER_BUTTON. Half the
  // width as radius makes the key round.
  const QSize power(vga[LAYOUT_POWER_BUTTON], vga[LAYOUT_POWER_BUTTON + 1]);
  const Face powerFace{Glyph::Power, {}, palette::kRecord.lighter(110)};
  constexpr Look kPowerLooks[3] = {Look::Normal, Look::Hover, Look::Pressed};
  // kPowerLooks has three entries, so kPowerPictures must have no more than three.
  for (std::size_t i = 0; i < kPowerPictures.size(); ++i)
    set.add(kPowerPictures[i], DrawKey(power, kPowerLooks[i], powerFace, palette::kTitleBottom, power.width() / 2));

  for (std::size_t panelSet = 0; panelSet < kPanelSetCount; ++panelSet) {
    const LayoutTableRow& row = LayoutTable[panelSet];
    const QSize expand = ButtonRect(row, LAYOUT_EXPAND_BUTTON).size();
    const QSize collapse = ButtonRect(row, LAYOUT_COLLAPSE_BUTTON).size();
    const int radius = expand.width() / 2;
    // The expand picture shows a down chevron on the window colour. The collapse picture below
    // shows an up chevron on kDeck, the colour of the expanded background's key deck.
    set.add(kPanelUpPictures[panelSet].normal,
            DrawKey(expand, Look::Normal, {Glyph::ChevronDown, {}, {}}, palette::kWindow, radius));
    set.add(kPanelUpPictures[panelSet].hover,
            DrawKey(expand, Look::Hover, {Glyph::ChevronDown, {}, palette::kAccent}, palette::kWindow, radius));
    set.add(kPanelDownPictures[panelSet].normal,
            DrawKey(collapse, Look::Normal, {Glyph::ChevronUp, {}, {}}, palette::kDeck, radius));
    set.add(kPanelDownPictures[panelSet].hover,
            DrawKey(collapse, Look::Hover, {Glyph::ChevronUp, {}, palette::kAccent}, palette::kDeck, radius));

    // This order must match kTurboArrowKeys, which has at most four entries.
    constexpr Glyph kArrowGlyphs[4] = {Glyph::Left, Glyph::Up, Glyph::Down, Glyph::Right};
    for (std::size_t arrow = 0; arrow < kTurboArrowKeys.size(); ++arrow) {
      const QSize size = KeySize(kTurboArrowKeys[arrow], panelSet);
      const Face face{kArrowGlyphs[arrow], {}, palette::kTurbo};
      set.add(kTurboArrowPictures[panelSet][arrow].normal, DrawKey(size, Look::Normal, face));
      // The second picture of each turbo key is drawn in the pressed look, not a hover look.
      set.add(kTurboArrowPictures[panelSet][arrow].hover, DrawKey(size, Look::Pressed, face));
    }
  }
  constexpr Glyph kZoomFocusGlyphs[4] = {Glyph::ZoomIn, Glyph::ZoomOut, Glyph::FocusNear, Glyph::FocusFar};
  for (std::size_t i = 0; i < kTurboZoomFocusKeys.size(); ++i) {
    // Zoom and focus keys take their sizes from panel set 0 only, giving one picture pair per key.
    const QSize size = KeySize(kTurboZoomFocusKeys[i], 0);
    const Face face{kZoomFocusGlyphs[i], {}, palette::kTurbo};
    set.add(kTurboZoomFocusPictures[i].normal, DrawKey(size, Look::Normal, face));
    set.add(kTurboZoomFocusPictures[i].hover, DrawKey(size, Look::Pressed, face));
  }
}

// Registration happens during static initialisation, before RenderAllGroups runs in main.
[[maybe_unused]] const bool kRegistered = RegisterGroup("main window", &RenderMainWindow);

}  // namespace
}  // namespace tavix::skingen
