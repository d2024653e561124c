/*
 * A skinned button that draws nothing but skin pictures, either three fixed ones or pairs of
 * numbered normal and hover ones. Each load, SetImageIndex, hover, press and release stores its
 * choice in shown_ and asks for a repaint, and paintEvent reads only shown_. State sits behind
 * lock_, and requestRepaint posts to the GUI thread when it is called from elsewhere.
 */
#include "gui/vtx_button.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "gui/device_pixel_picture.h"
#include "gui/gui_inbox.h"
#include "gui/skin_image.h"

CVtxButton::CVtxButton(QWidget* parent) : QAbstractButton(parent) {
  // Tracking delivers moves with no button held, which is how hover begins. TabFocus keeps clicks
  // from taking focus, and the opaque flag holds because paintEvent fills the whole rectangle.
  setMouseTracking(true);
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CVtxButton::~CVtxButton() = default;

// All three are cleared first. After a failure, the failed picture and those after it stay null,
// and the style and the loaded flag keep their old values. shown_ is still recomputed either way.
BOOL CVtxButton::LoadButtonBitmap(std::string_view flat, std::string_view focus, std::string_view selected,
                                  WORD style) {
  const std::string_view names[] = {flat, focus, selected};
  QImage* targets[] = {&m_hFlatBitmap, &m_hFocusBitmap, &m_hSelectedBitmap};
  std::lock_guard guard(lock_);
  for (QImage* target : targets) *target = QImage();
  BOOL ok = 1;
  for (int i = 0; i < 3; ++i) {
    // Loading runs under the lock so a paint never sees half a set; the files are small.
    *targets[i] = tavix::gui::LoadSkinImage(names[i]);
    if (targets[i]->isNull()) {
      ok = 0;
      break;
    }
  }
  if (ok) {
    m_wStyle = style;
    m_bBitmapLoaded = true;
  }
  shown_ = drawItemChoice();
  requestRepaint();
  return ok;
}

// Pair i sits at names[2i] (normal) and names[2i+1] (hover). A count of 3 needs at least 6 names;
// with fewer, nothing loads and both vectors hold 3 null pictures.
BOOL CVtxButton::LoadButtonBitmap(WORD count, std::span<const std::string_view> names, WORD style) {
  std::lock_guard guard(lock_);
  releaseNumbered();
  m_wImageCount = count;
  m_pImages.assign(count, QImage());
  m_pHoverImages.assign(count, QImage());
  BOOL ok = names.size() >= 2u * count ? 1 : 0;
  for (WORD i = 0; ok && i < count; ++i) {
    m_pImages[i] = tavix::gui::LoadSkinImage(names[2u * i]);
    if (m_pImages[i].isNull()) {
      ok = 0;
      break;
    }
    m_pHoverImages[i] = tavix::gui::LoadSkinImage(names[2u * i + 1]);
    if (m_pHoverImages[i].isNull()) ok = 0;
  }
  if (ok) {
    m_wStyle = style;
    m_bBitmapLoaded = true;
  }
  shown_ = drawItemChoice();
  requestRepaint();
  return ok;
}

// imageCount stays 0, and m_pImages holds the one picture, which the Normal look at index 0 reads.
BOOL CVtxButton::LoadButtonBitmap(std::string_view name, WORD style) {
  std::lock_guard guard(lock_);
  releaseNumbered();
  m_pImages.assign(1, tavix::gui::LoadSkinImage(name));
  const BOOL ok = m_pImages[0].isNull() ? 0 : 1;
  if (ok) {
    m_wStyle = style;
    m_bBitmapLoaded = true;
  }
  shown_ = drawItemChoice();
  requestRepaint();
  return ok;
}

int CVtxButton::SetImageIndex(int index) {
  std::lock_guard guard(lock_);
  // Steps back with a wrap and leaves the index unchanged: index 0 of 4 gives 3, and with no
  // numbered pictures it gives -1.
  if (index == -1) return m_wImageIndex == 0 ? m_wImageCount - 1 : m_wImageIndex - 1;
  if (index >= 0 && index < m_wImageCount) m_wImageIndex = static_cast<WORD>(index);
  if (m_wImageCount == 0) return -1;
  show({Look::Normal, m_wImageIndex});
  return 1;
}

void CVtxButton::SetShape(const CButtonShape& shape) {
  m_Shape = shape;
  setMask(m_Shape.Region(0));
  update();
}

void CVtxButton::SetShape(int type, int pointCount) {
  m_Shape.Generate(QRect(QPoint(0, 0), size()), type, pointCount);
  setMask(m_Shape.Region(0));
  update();
}

WORD CVtxButton::style() const {
  std::lock_guard guard(lock_);
  return m_wStyle;
}

WORD CVtxButton::imageIndex() const {
  std::lock_guard guard(lock_);
  return m_wImageIndex;
}

WORD CVtxButton::imageCount() const {
  std::lock_guard guard(lock_);
  return m_wImageCount;
}

bool CVtxButton::bitmapLoaded() const {
  std::lock_guard guard(lock_);
  return m_bBitmapLoaded;
}

bool CVtxButton::isUp() const {
  std::lock_guard guard(lock_);
  return m_bUp;
}

bool CVtxButton::isTracking() const {
  std::lock_guard guard(lock_);
  return m_bTracking;
}

void CVtxButton::paintEvent(QPaintEvent*) {
  QImage image;
  {
    std::lock_guard guard(lock_);
    // Only the copy is made under the lock, so painting never holds it against loads on other
    // threads.
    image = imageOf(shown_);
  }
  QPainter painter(this);
  // A smaller or missing picture leaves the chrome colour, never stale pixels.
  painter.fillRect(rect(), palette().window());
  // A picture larger than the button is clipped to it; a null one gives an empty part and leaves
  // just the fill.
  const QRect part = rect() & image.rect();
  if (!part.isEmpty()) tavix::gui::DrawPictureOnPixels(painter, part, image, part);
}

void CVtxButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  std::lock_guard guard(lock_);
  hoverEntry(event->position().toPoint());
}

void CVtxButton::mouseMoveEvent(QMouseEvent* event) {
  QAbstractButton::mouseMoveEvent(event);
  std::lock_guard guard(lock_);
  hoverEntry(event->position().toPoint());
}

void CVtxButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  std::lock_guard guard(lock_);
  // Only a hover this button began is undone, back to the numbered normal picture or the flat one.
  if (!m_bTracking || !hasHoverStyle()) return;
  m_bTracking = false;
  show(hasStyle(BTNSTYLE_CYCLEIMAGES | BTNSTYLE_IMAGES) ? Shown{Look::Normal, m_wImageIndex} : Shown{Look::Flat, 0});
}

void CVtxButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    std::lock_guard guard(lock_);
    // PUSH styles go down, CYCLE3 steps 0, 1, 2 and back to 0, and CYCLEIMAGES wraps at the count,
    // so index 3 of 4 becomes 0. The base call comes after the new state is set.
    if (hasStyle(BTNSTYLE_PUSH | BTNSTYLE_PUSH_HOVER)) {
      if (m_bUp) m_bUp = false;
    } else if (hasStyle(BTNSTYLE_CYCLE3)) {
      m_wImageIndex = static_cast<WORD>((m_wImageIndex + 1) % 3);
    } else if (hasStyle(BTNSTYLE_CYCLEIMAGES) && m_wImageCount > 0) {
      m_wImageIndex = static_cast<WORD>(m_wImageIndex + 1 >= m_wImageCount ? 0 : m_wImageIndex + 1);
    }
    // The pressed state is redrawn the way a system redraw would draw it.
    show(drawItemChoice());
  }
  QAbstractButton::mousePressEvent(event);
}

void CVtxButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    std::lock_guard guard(lock_);
    if (hasStyle(BTNSTYLE_PUSH | BTNSTYLE_PUSH_HOVER) && !m_bUp) m_bUp = true;
    show(drawItemChoice());
  }
  QAbstractButton::mouseReleaseEvent(event);
}

CVtxButton::Shown CVtxButton::drawItemChoice() const {
  // The tests run in this order, so with PUSH and CYCLE3 both set the push look wins. THREESTATE
  // shows focus at index 2, selected at 3, and flat otherwise.
  if (hasStyle(BTNSTYLE_SINGLE)) return {Look::Normal, 0};
  if (hasStyle(BTNSTYLE_THREESTATE)) {
    if (m_wImageIndex == 2) return {Look::Focus, 0};
    if (m_wImageIndex == 3) return {Look::Selected, 0};
    return {Look::Flat, 0};
  }
  if (hasStyle(BTNSTYLE_PUSH | BTNSTYLE_PUSH_HOVER)) return {m_bUp ? Look::Flat : Look::Selected, 0};
  if (hasStyle(BTNSTYLE_CYCLE3)) {
    if (m_wImageIndex == 1) return {Look::Focus, 0};
    if (m_wImageIndex == 2) return {Look::Selected, 0};
    return {Look::Flat, 0};
  }
  if (hasStyle(BTNSTYLE_CYCLEIMAGES | BTNSTYLE_IMAGES)) return {Look::Normal, m_wImageIndex};
  return {m_bUp ? Look::Flat : Look::Selected, 0};
}

QImage CVtxButton::imageOf(Shown shown) const {
  const auto entry = [](const std::vector<QImage>& images, int index) {
    // An index outside the vector, as after a failed or shorter load, gives a null picture that
    // paints as bare fill.
    return index >= 0 && index < static_cast<int>(images.size()) ? images[index] : QImage();
  };
  switch (shown.look) {
    case Look::Flat: return m_hFlatBitmap;
    case Look::Focus: return m_hFocusBitmap;
    case Look::Selected: return m_hSelectedBitmap;
    case Look::Normal: return entry(m_pImages, shown.index);
    case Look::Hover: return entry(m_pHoverImages, shown.index);
  }
  return {};
}

void CVtxButton::show(Shown shown) {
  shown_ = shown;
  requestRepaint();
}

void CVtxButton::hoverEntry(const QPoint& point) {
  if (m_bTracking || !hasHoverStyle()) return;
  // A move reported outside the rectangle, as when a press that started here is dragged out, does
  // not begin hover.
  if (point.x() < 0 || point.y() < 0 || point.x() >= width() || point.y() >= height()) return;
  m_bTracking = true;
  show(hasStyle(BTNSTYLE_CYCLEIMAGES | BTNSTYLE_IMAGES) ? Shown{Look::Hover, m_wImageIndex} : Shown{Look::Focus, 0});
}

bool CVtxButton::hasHoverStyle() const {
  return hasStyle(BTNSTYLE_HOVER | BTNSTYLE_CYCLEIMAGES | BTNSTYLE_PUSH_HOVER | BTNSTYLE_IMAGES);
}

void CVtxButton::releaseNumbered() {
  m_wImageCount = 0;
  m_pImages.clear();
  m_pHoverImages.clear();
}

void CVtxButton::requestRepaint() {
  // update() is called directly only on the GUI thread; a load on a worker thread queues it
  // through repaints_ instead.
  if (tavix::gui::isGuiThread()) {
    update();
  } else {
    repaints_.post([this] { update(); });
  }
}
