/*
 * Paints and drives a flat push button whose shared resources, menu runner and link opener are
 * process-wide, held under one mutex and copied out before use so the callbacks run without the
 * lock. Each button keeps up to two pictures, six colour slots and its state flags. Most setters
 * store a value and repaint only when asked. paintEvent draws the face or the saved background,
 * then the edge, the picture, the caption and the focus rectangle, in that order. A click toggles
 * the check state, else opens the menu, else opens the link.
 */
#include "gui/flat_button.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <mutex>
#include <utility>

#include "gui/skin_image.h"
#include "res/string_table.h"

namespace tavix::gui {
namespace {

std::mutex g_faceLock;
// Starts as an empty set, so every lookup by id fails until setFlatButtonResources installs
// entries.
std::shared_ptr<const FlatButtonResources> g_resources = std::make_shared<FlatButtonResources>();
FlatButtonMenuRunner g_menuRunner;
FlatButtonLinkOpener g_linkOpener;

// Hands out its own shared pointer, so a caller keeps its set alive even if another set is
// installed meanwhile.
std::shared_ptr<const FlatButtonResources> Resources() {
  std::lock_guard guard(g_faceLock);
  return g_resources;
}

// The runner is copied under the lock and called outside it, so a runner that calls a setter does
// not block on the non-recursive mutex. Without a runner, exec decides: an action's data holds its
// command id, and a dismissed menu gives 0.
int RunMenu(QMenu& menu, QPoint at) {
  FlatButtonMenuRunner runner;
  {
    std::lock_guard guard(g_faceLock);
    runner = g_menuRunner;
  }
  if (runner) return runner(menu, at);
  const QAction* chosen = menu.exec(at);
  return chosen != nullptr ? chosen->data().toInt() : 0;
}

// Same copy-then-call order as RunMenu; with no opener installed, the desktop gets the URL.
void OpenLink(const QUrl& url) {
  FlatButtonLinkOpener opener;
  {
    std::lock_guard guard(g_faceLock);
    opener = g_linkOpener;
  }
  if (opener)
    opener(url);
  else
    QDesktopServices::openUrl(url);
}

// Only a positive width and height scale, ignoring the aspect ratio. Any other pair keeps the
// stored size; for example, a 16x16 image asked at (32, 0) stays 16x16.
QImage ResourceImage(unsigned id, int width, int height) {
  const auto resources = Resources();
  const auto it = resources->images.find(id);
  if (it == resources->images.end()) return {};
  if (width > 0 && height > 0) return it->second.scaled(width, height);
  return it->second;
}

// An empty path gives a null image, which the attach methods treat as no image.
QImage FileImage(const std::string& path) { return path.empty() ? QImage() : LoadImageFile(path); }

// A disabled picture: its opaque pixels as one raised shape, light offset by one pixel
// under the shadow colour.
void PaintEmbossed(QPainter& painter, const QImage& picture, QPoint at, const QPalette& palette) {
  // Every pixel that is not fully transparent and darker than grey 192 takes the colour; every
  // other pixel becomes fully transparent. For example, opaque (100,100,100) is coloured, while
  // opaque white is cleared.
  const auto tinted = [&picture](QColor colour) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < out.width(); ++x) {
        const bool dark = qAlpha(row[x]) != 0 && qGray(row[x]) < 192;
        row[x] = dark ? colour.rgb() : 0;
      }
    }
    return out;
  };
  // The light copy is drawn first, one pixel down and right, with the dark copy over it, so light
  // shows only along the shape's lower-right edge.
  painter.drawImage(at + QPoint(1, 1), tinted(palette.color(QPalette::Light)));
  painter.drawImage(at, tinted(palette.color(QPalette::Dark)));
}

}  // namespace

void setFlatButtonResources(std::shared_ptr<const FlatButtonResources> resources) {
  std::lock_guard guard(g_faceLock);
  // A null pointer puts back an empty set, so Resources never hands out a null pointer.
  g_resources = resources ? std::move(resources) : std::make_shared<FlatButtonResources>();
}

void setFlatButtonMenuRunner(FlatButtonMenuRunner runner) {
  std::lock_guard guard(g_faceLock);
  g_menuRunner = std::move(runner);
}

void setFlatButtonLinkOpener(FlatButtonLinkOpener opener) {
  std::lock_guard guard(g_faceLock);
  g_linkOpener = std::move(opener);
}

}  // namespace tavix::gui

using namespace tavix::gui;

CFlatButton::CFlatButton(QWidget* parent) : QAbstractButton(parent) {
  // Fills the six colour slots from the application palette before any painting, without asking
  // for a repaint.
  RestoreSystemColours(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, &CFlatButton::onClicked);
}

CFlatButton::~CFlatButton() = default;

void CFlatButton::PreSubclassWindow(unsigned style) {
  // For example, style 0x21 gives type 1, a default push button without the check box; style 3
  // gives type 3 with bit value 2 set, a check box that is not the default.
  const unsigned type = style & 0x1f;
  checkBoxMode_ = (style & 2) != 0;
  defaultPush_ = type == 1;
  QAbstractButton::update();
}

void CFlatButton::SetButtonStyle(unsigned type) {
  // Any other type leaves defaultPush_ as it was.
  if (type == 1) defaultPush_ = true;
  if (type == 0) defaultPush_ = false;
  QAbstractButton::update();
}

// Every setter routes its repaint flag here, so several changes can be made with false and drawn
// once at the end.
void CFlatButton::update(bool repaint) {
  if (repaint) QAbstractButton::update();
}

// Each attach starts here, so a failed attach leaves the button with no images at all.
void CFlatButton::freeImages() { pictures_ = {}; }

int CFlatButton::UseResourceIcons(unsigned id, int width, int height, int second, int width2, int height2,
                                  bool repaint) {
  const QImage first = ResourceImage(id, width, height);
  // A grey or dark code makes the second image a generated copy, so no second resource is loaded.
  // Otherwise a positive value is a resource id, and 0 or less means no second image.
  if (second == kSecondImageGrey || second == kSecondImageDark) return AttachIcons(first, {}, second, repaint);
  return AttachIcons(first, second > 0 ? ResourceImage(static_cast<unsigned>(second), width2, height2) : QImage(), 0,
                     repaint);
}

int CFlatButton::UseResourceIcon(unsigned id, int second, bool repaint) {
  return UseResourceIcons(id, 0, 0, second, 0, 0, repaint);
}

int CFlatButton::UseIconFiles(const std::string& path, const std::string& path2, bool repaint) {
  return AttachIcons(FileImage(path), FileImage(path2), 0, repaint);
}

int CFlatButton::AttachIcons(const QImage& first, const QImage& second, int secondCode, bool repaint) {
  freeImages();
  // A null first image fails with kFlatNoImageInfo after the old images were already freed.
  if (first.isNull()) return kFlatNoImageInfo;
  const QImage icon = first.convertToFormat(QImage::Format_ARGB32);
  pictures_[0] = Picture{icon, 0, false};
  // A generated copy keeps the icon's own transparency.
  const auto keepAlpha = [&icon](QImage copy) {
    // Reads icon at the same coordinates as the copy, so a generated copy is expected to have the
    // icon's size.
    QImage out = copy.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x)
        out.setPixel(x, y, qRgba(qRed(out.pixel(x, y)), qGreen(out.pixel(x, y)), qBlue(out.pixel(x, y)),
                                 qAlpha(icon.pixel(x, y))));
    return out;
  };
  // Black pixels stay black in the generated copies.
  if (secondCode == kSecondImageGrey)
    pictures_[1] = Picture{keepAlpha(GreyImage(icon, qRgb(0, 0, 0))), 0, false};
  else if (secondCode == kSecondImageDark)
    pictures_[1] = Picture{keepAlpha(DarkImage(icon, qRgb(0, 0, 0))), 0, false};
  else if (!second.isNull())
    pictures_[1] = Picture{second.convertToFormat(QImage::Format_ARGB32), 0, false};
  update(repaint);
  return kFlatOk;
}

int CFlatButton::UseResourceBitmaps(unsigned id, QRgb colour, int second, QRgb colour2, bool repaint) {
  const QImage first = ResourceImage(id, 0, 0);
  if (second == kSecondImageGrey || second == kSecondImageDark)
    return AttachBitmaps(first, colour, {}, second, colour2, repaint);
  return AttachBitmaps(first, colour, second > 0 ? ResourceImage(static_cast<unsigned>(second), 0, 0) : QImage(), 0,
                       colour2, repaint);
}

int CFlatButton::UseBitmapFiles(const std::string& path, QRgb colour, int secondCode, const std::string& path2,
                                QRgb colour2, bool repaint) {
  const QImage second = FileImage(path2);
  // A second file that loads wins over secondCode; the grey or dark code applies only when path2
  // gives no image, for example when it is empty.
  return AttachBitmaps(FileImage(path), colour, second, second.isNull() ? secondCode : 0, colour2, repaint);
}

int CFlatButton::AttachBitmaps(const QImage& first, QRgb colour, const QImage& second, int secondCode, QRgb colour2,
                               bool repaint) {
  freeImages();
  if (first.isNull()) return kFlatNoImageInfo;
  QImage secondImage;
  QRgb secondColour = colour2;
  // A generated copy takes the first image's transparent colour, so colour2 is ignored for it.
  if (secondCode == kSecondImageGrey || secondCode == kSecondImageDark) {
    secondImage = secondCode == kSecondImageGrey ? GreyImage(first, colour) : DarkImage(first, colour);
    secondColour = colour;
  } else {
    secondImage = second;
  }
  const QImage mask0 = MaskedImage(first, colour);
  const QImage mask1 = secondImage.isNull() ? QImage() : MaskedImage(secondImage, secondColour);
  // A mask that cannot be made for either image fails the whole attach with kFlatNoMask, and
  // neither image is kept.
  if (mask0.isNull() || (!secondImage.isNull() && mask1.isNull())) {
    freeImages();
    return kFlatNoMask;
  }
  // isBitmap lets paintEvent tell these masked bitmaps from icons when the button is disabled.
  pictures_[0] = Picture{mask0, colour, true};
  if (!mask1.isNull()) pictures_[1] = Picture{mask1, secondColour, true};
  update(repaint);
  return kFlatOk;
}

int CFlatButton::MakeFlat(bool flat, bool repaint) {
  flat_ = flat;
  update(repaint);
  return kFlatOk;
}

int CFlatButton::ChooseFont(int pointSize, const QString& face, bool repaint) {
  QFont font(face);
  font.setPointSize(pointSize);
  captionFont_ = font;
  update(repaint);
  return kFlatOk;
}

int CFlatButton::PlaceImage(int alignment, bool repaint) {
  // Only 0 to 3 are accepted; LayoutImage decides what each one places.
  if (alignment < 0 || alignment > 3) return kFlatBadAlignment;
  alignment_ = alignment;
  update(repaint);
  return kFlatOk;
}

int CFlatButton::ChoosePressShift(int kind, bool repaint) {
  if (kind != 0 && kind != 1) return kFlatBadShift;
  // Kind 0 moves a pressed picture and caption one pixel right and down; kind 1 moves them two
  // pixels down only.
  pressShift_ = kind == 0 ? QPoint(1, 1) : QPoint(0, 2);
  update(repaint);
  return kFlatOk;
}

int CFlatButton::PutChecked(bool checked, bool repaint) {
  // Outside check-box mode the value is ignored, yet the call still returns kFlatOk.
  if (checkBoxMode_) checked_ = checked;
  update(repaint);
  return kFlatOk;
}

int CFlatButton::RestoreSystemColours(bool repaint) {
  const QPalette& system = QApplication::palette();
  systemFace_ = system.color(QPalette::Button);
  systemText_ = system.color(QPalette::ButtonText);
  // Even slots are faces and odd slots texts, as in the Colour enum: 0, 2 and 4 get the button
  // colour, 1, 3 and 5 the text colour. Every PutColour value is lost.
  for (int i = 0; i < 6; ++i) colours_[static_cast<std::size_t>(i)] = i % 2 == 0 ? systemFace_ : systemText_;
  update(repaint);
  return kFlatOk;
}

int CFlatButton::PutColour(int index, QColor colour, bool repaint) {
  if (index < 0 || index > 5) return kFlatBadIndex;
  colours_[static_cast<std::size_t>(index)] = colour;
  update(repaint);
  return kFlatOk;
}

int CFlatButton::QueryColour(int index, QColor* colour) const {
  // A null out pointer is also reported as kFlatBadIndex.
  if (index < 0 || index > 5 || colour == nullptr) return kFlatBadIndex;
  *colour = colours_[static_cast<std::size_t>(index)];
  return kFlatOk;
}

int CFlatButton::ShiftColour(int index, int shade, bool repaint) {
  if (index < 0 || index > 5) return kFlatBadIndex;
  if (shade < -255 || shade > 255) return kFlatBadValue;
  QColor& colour = colours_[static_cast<std::size_t>(index)];
  // QColor built from a QRgb ignores its alpha, so the shifted colour is always opaque.
  colour = QColor(ShiftedColour(colour.rgb(), shade));
  update(repaint);
  return kFlatOk;
}

int CFlatButton::TrackWhenInactive(bool track) {
  trackInactive_ = track;
  return kFlatOk;
}

int CFlatButton::UseResourceCursor(unsigned id) {
  // The old cursor is dropped before the lookup, so an unknown id leaves the default cursor and
  // returns kFlatNoImageInfo; id 0 only resets.
  cursor_.reset();
  unsetCursor();
  if (id == 0) return kFlatOk;
  const auto resources = Resources();
  const auto it = resources->cursors.find(id);
  if (it == resources->cursors.end()) return kFlatNoImageInfo;
  cursor_ = it->second;
  setCursor(*cursor_);
  return kFlatOk;
}

int CFlatButton::AttachCursor(const std::optional<QCursor>& cursor) {
  // Returns 1 when a cursor was set and 0 for none, not the flat codes; an empty optional keeps
  // the present cursor.
  if (!cursor) return 0;
  cursor_ = cursor;
  setCursor(*cursor_);
  return 1;
}

int CFlatButton::ShowFlatBorder(bool show, bool repaint) {
  flatBorder_ = show;
  update(repaint);
  return kFlatOk;
}

int CFlatButton::ShowFlatFocus(bool show, bool repaint) {
  flatFocus_ = show;
  update(repaint);
  return kFlatOk;
}

// Qt's tool tips need no control of their own: the text is the widget's.
int CFlatButton::EnsureTooltipControl() { return kFlatOk; }

int CFlatButton::PutTooltip(const QString& text, bool activate) {
  EnsureTooltipControl();
  // EnableTooltip does nothing until this flag is set.
  tooltipHasTool_ = true;
  tooltip_ = text;
  return EnableTooltip(activate);
}

int CFlatButton::TooltipFromString(unsigned stringId, bool activate) {
  const auto text = tavix::res::LoadStringText(stringId);
  // An empty string resource is not an error and leaves the tooltip as it was.
  if (text.empty()) return kFlatOk;
  return PutTooltip(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), activate);
}

int CFlatButton::EnableTooltip(bool enable) {
  if (!tooltipHasTool_) return kFlatOk;
  // Disabling clears only the widget's tooltip; tooltip_ stays, so enabling it again brings the
  // text back.
  setToolTip(enable ? tooltip_ : QString());
  return kFlatOk;
}

// The desktop draws every tool tip alike; there is no balloon look to choose.
int CFlatButton::UseBalloonTips() { return kFlatOk; }

int CFlatButton::MakeTransparent(bool repaint) {
  transparent_ = true;
  // Dropping the copy makes the next paint take a fresh copy of the parent's background.
  savedBackground_ = QPixmap();
  update(repaint);
  return kFlatOk;
}

int CFlatButton::RecaptureBackground(QWidget* source) {
  if (!transparent_ || source == nullptr) return kFlatBadValue;
  QPixmap copy(size());
  // The button's offset inside source, from both positions in the window, so render copies only
  // the area under the button.
  const QPoint at = mapTo(window(), QPoint(0, 0)) - source->mapTo(window(), QPoint(0, 0));
  source->render(&copy, QPoint(), QRegion(QRect(at, size())), QWidget::DrawWindowBackground);
  savedBackground_ = copy;
  QAbstractButton::update();
  return kFlatOk;
}

int CFlatButton::PutLink(const std::string& link) {
  // Keeps at most the first 259 characters.
  link_ = link.substr(0, 259);
  return kFlatOk;
}

int CFlatButton::UseResourceMenu(unsigned id, tavix::platform::WindowHandle owner, bool repaint) {
  // The old menu is dropped first, so an unknown id leaves no menu, and a click then falls through
  // to the link.
  menu_.clear();
  menuId_ = 0;
  const auto resources = Resources();
  const auto it = resources->menus.find(id);
  if (it == resources->menus.end()) return kFlatNoImageInfo;
  menu_ = it->second;
  menuId_ = id;
  menuOwner_ = owner;
  update(repaint);
  return kFlatOk;
}

int CFlatButton::PutMenuNotify(tavix::platform::WindowHandle window, std::uint32_t message, std::intptr_t lParam) {
  // A zero window turns off the notice openMenu posts before showing the menu.
  notifyWindow_ = window;
  notifyMessage_ = message;
  notifyLParam_ = lParam;
  return kFlatOk;
}

int CFlatButton::FitToImage(bool repaint) {
  // Without a first picture, only the margins change.
  margin_ = {0, 0};
  if (pictures_[0]) resize(pictures_[0]->painted.size());
  update(repaint);
  return kFlatOk;
}

QImage CFlatButton::image(int index) const {
  // Only indexes 0 and 1 exist; any other index and an empty slot both give a null image.
  if (index < 0 || index > 1 || !pictures_[static_cast<std::size_t>(index)]) return {};
  return pictures_[static_cast<std::size_t>(index)]->painted;
}

CFlatButton::PaintState CFlatButton::currentState() const {
  PaintState state;
  // In check-box mode, pressed follows checked_; otherwise a button with a menu stays pressed
  // while that menu is shown.
  state.pressed = checkBoxMode_ ? (isDown() || checked_) : (isDown() || (!menu_.empty() && menuShown_));
  state.focused = hasFocus();
  state.disabled = !isEnabled();
  return state;
}

const CFlatButton::Picture* CFlatButton::shownPicture(const PaintState& state) const {
  if (!pictures_[0]) return nullptr;
  // The first picture shows while the button is pressed or hovered and the second otherwise; a
  // lone first picture always shows.
  if (!pictures_[1] || state.pressed || hover_) return &*pictures_[0];
  return &*pictures_[1];
}

void CFlatButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PaintState state = currentState();
  QRect item = rect();
  // A transparent button paints no face, so item keeps the full rect; paintFace may first shrink
  // it by one pixel for the black outline.
  if (transparent_)
    paintSavedBackground(painter);
  else
    paintFace(painter, item, state);
  paintEdge(painter, item, state);
  QRect caption = item;
  if (const Picture* picture = shownPicture(state)) {
    // Check boxes do not shift when pressed.
    const QPoint shift = state.pressed && !checkBoxMode_ ? pressShift_ : QPoint();
    const ImagePlacement place = LayoutImage(item, picture->painted.size(), alignment_, !text().isEmpty(), margin_, shift);
    caption = place.caption;
    // When disabled, icons are always embossed, while bitmaps are embossed only if embossDisabled_
    // is set and are otherwise drawn as they are.
    if (state.disabled && (embossDisabled_ || !picture->isBitmap))
      PaintEmbossed(painter, picture->painted, place.image.topLeft(), palette());
    else
      painter.drawImage(place.image.topLeft(), picture->painted);
  }
  if (!text().isEmpty()) paintCaption(painter, caption, state);
  // A flat button shows the dotted focus rectangle only when ShowFlatFocus turned it on.
  if (state.focused && (!flat_ || flatFocus_)) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

void CFlatButton::paintFace(QPainter& painter, QRect& rect, const PaintState& state) {
  // A non-flat button that is focused or the default gets a black outline, and rect shrinks by one
  // pixel on each side so the edge and face stay inside it.
  if (!flat_ && (state.focused || defaultPush_)) {
    painter.setPen(Qt::black);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    rect.adjust(1, 1, -1, -1);
  }
  // Hover or press picks the hover slot first, then focus, then normal; paintCaption picks the
  // text slot the same way.
  const int index = hover_ || state.pressed ? kFaceHover : (state.focused ? kFaceFocus : kFaceNormal);
  painter.fillRect(rect, colours_[static_cast<std::size_t>(index)]);
}

void CFlatButton::paintEdge(QPainter& painter, const QRect& rect, const PaintState& state) {
  const QPalette& p = palette();
  const auto frame = [&painter, &rect](QColor topLeft, QColor bottomRight, int inset) {
    // Top and left are drawn in one colour and bottom and right in the other, inset pixels in from
    // rect.
    const QRect r = rect.adjusted(inset, inset, -inset - 1, -inset - 1);
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  };
  // When pressed, a non-flat button gets one dark rectangle, and a flat one a sunken frame only
  // with its border on. When not pressed, a non-flat button gets a two-ring raised edge, and a
  // flat one a frame only while hovered with its border on.
  if (state.pressed) {
    if (!flat_) {
      painter.setPen(p.color(QPalette::Dark));
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
    } else if (flatBorder_) {
      frame(p.color(QPalette::Dark), p.color(QPalette::Light), 0);
    }
  } else if (!flat_) {
    frame(p.color(QPalette::Light), p.color(QPalette::Shadow), 0);
    frame(p.color(QPalette::Midlight), p.color(QPalette::Dark), 1);
  } else if (hover_ && flatBorder_) {
    frame(p.color(QPalette::Light), p.color(QPalette::Dark), 0);
  }
}

void CFlatButton::paintCaption(QPainter& painter, QRect rect, const PaintState& state) {
  // The same shift the picture got, so caption and picture move together.
  if (state.pressed && !checkBoxMode_) rect.translate(pressShift_);
  if (captionFont_) painter.setFont(*captionFont_);
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  // A disabled caption ignores the colour slots and is embossed like a disabled picture: light one
  // pixel down and right, dark over it.
  if (state.disabled) {
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(rect.translated(1, 1), flags, text());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(rect, flags, text());
    return;
  }
  const int index = hover_ || state.pressed ? kTextHover : (state.focused ? kTextFocus : kTextNormal);
  painter.setPen(colours_[static_cast<std::size_t>(index)]);
  painter.drawText(rect, flags, text());
}

void CFlatButton::paintSavedBackground(QPainter& painter) {
  // The copy is taken once and reused until MakeTransparent, RecaptureBackground or a palette
  // change replaces or clears it.
  if (savedBackground_.isNull() && parentWidget() != nullptr) {
    // Only the parent's own background: its children, this button among them, stay out.
    QPixmap copy(size());
    parentWidget()->render(&copy, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    savedBackground_ = copy;
  }
  painter.drawPixmap(0, 0, savedBackground_);
}

void CFlatButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  if (!flat_) return;
  // Entering with the left button held does not start hovering.
  if ((QApplication::mouseButtons() & Qt::LeftButton) && !hover_) return;
  // With tracking when inactive turned off, there is no hover while the application has no active
  // window.
  if (!trackInactive_ && QApplication::activeWindow() == nullptr) return;
  if (!hover_) {
    hover_ = true;
    QAbstractButton::update();
  }
}

void CFlatButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  endHover();
}

void CFlatButton::endHover() {
  // Non-flat buttons never hover, so there is nothing to end.
  if (!flat_ || !hover_) return;
  hover_ = false;
  QAbstractButton::update();
}

void CFlatButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is a second press.
  mousePressEvent(event);
}

void CFlatButton::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  endHover();
}

void CFlatButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  switch (event->type()) {
    case QEvent::EnabledChange:
      if (!isEnabled()) {
        // Focus moves on to the next child, so a disabled button does not keep it.
        if (hasFocus()) focusNextChild();
        endHover();
      }
      break;
    case QEvent::ActivationChange:
      if (!isActiveWindow()) endHover();
      break;
    case QEvent::PaletteChange: {
      // A transparent button must copy its parent's background again in the new colours.
      savedBackground_ = QPixmap();
      // Every palette change of a parent reaches the button too; only a change of the system's
      // colours replaces the ones set with PutColour.
      const QPalette& system = QApplication::palette();
      // The check is against the colours RestoreSystemColours last took.
      if (system.color(QPalette::Button) != systemFace_ || system.color(QPalette::ButtonText) != systemText_)
        RestoreSystemColours(true);
      else
        QAbstractButton::update();
      break;
    }
    default:
      break;
  }
}

void CFlatButton::onClicked() {
  // A click takes focus, so the focus face and rectangle show afterwards.
  setFocus(Qt::MouseFocusReason);
  // A check box only toggles, and a button with a menu never opens its link.
  if (checkBoxMode_) {
    checked_ = !checked_;
    QAbstractButton::update();
    return;
  }
  if (!menu_.empty()) {
    openMenu();
    return;
  }
  if (!link_.empty()) {
    const QString link = QString::fromStdString(link_);
    // A link IsOpenableLink rejects does nothing.
    if (IsOpenableLink(link)) OpenLink(QUrl(link));
  }
}

void CFlatButton::openMenu() {
  menuShown_ = true;
  // repaint rather than update, so the pressed look is drawn before the menu runs.
  repaint();
  // The notice carries menuId_ as its wParam.
  if (notifyWindow_ != 0) tavix::platform::postMessage(notifyWindow_, notifyMessage_, menuId_, notifyLParam_);
  QMenu menu(this);
  for (const auto& [id, text] : menu_) menu.addAction(text)->setData(id);
  // The menu opens at the button's bottom-left corner in screen coordinates.
  const int chosen = RunMenu(menu, mapToGlobal(rect().bottomLeft()));
  menuShown_ = false;
  QAbstractButton::update();
  // A choice of 0 means nothing was chosen; a chosen id reaches the owner, if one is set, as the
  // wParam of kWmCommand.
  if (chosen != 0 && menuOwner_ != 0)
    tavix::platform::postMessage(menuOwner_, kWmCommand, static_cast<std::uintptr_t>(chosen), 0);
}
