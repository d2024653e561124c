#pragma once

#include <QAbstractButton>
#include <QImage>

#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "gui/button_shape.h"
#include "gui/gui_call_queue.h"
#include "platform/types.h"

// Button styles (several may be set; the first test that matches decides).
constexpr WORD BTNSTYLE_HOVER = 0x01;
constexpr WORD BTNSTYLE_PUSH = 0x02;
constexpr WORD BTNSTYLE_THREESTATE = 0x04;
constexpr WORD BTNSTYLE_CYCLE3 = 0x08;
constexpr WORD BTNSTYLE_CYCLEIMAGES = 0x10;
constexpr WORD BTNSTYLE_PUSH_HOVER = 0x20;
constexpr WORD BTNSTYLE_IMAGES = 0x40;
constexpr WORD BTNSTYLE_SINGLE = 0x80;

// The skinned button of every skinned window: it paints itself only from skin pictures,
// in one of four looks (flat, focus or hover, selected or pressed, numbered images),
// chosen by its style on hover, press and release. Pictures may be loaded and the
// numbered image set from any thread: the state sits behind a small lock and the
// repaint is queued to the button's thread.
class CVtxButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CVtxButton(QWidget* parent = nullptr);
  ~CVtxButton() override;

  // Three pictures (flat, focus, selected); 1, or 0 at the first file that fails.
  BOOL LoadButtonBitmap(std::string_view flat, std::string_view focus, std::string_view selected, WORD style);
  // `count` numbered pictures from 2 x count names in pairs (normal, hover).
  BOOL LoadButtonBitmap(WORD count, std::span<const std::string_view> names, WORD style);
  // One picture, shown in every state.
  BOOL LoadButtonBitmap(std::string_view name, WORD style);

  // Index -1 returns the index before the current one and draws nothing; otherwise
  // selects a valid index and shows its normal picture: 1, or -1 for a button without
  // numbered pictures.
  int SetImageIndex(int index);

  // Cut the button to the outer ring of a copied shape set, or of a generated one for its
  // client rectangle. GUI thread only.
  void SetShape(const CButtonShape& shape);
  void SetShape(int type, int pointCount);
  const CButtonShape& shape() const { return m_Shape; }

  WORD style() const;
  WORD imageIndex() const;
  WORD imageCount() const;
  bool bitmapLoaded() const;
  bool isUp() const;
  bool isTracking() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // What the button shows: one of the three pictures, or a numbered one.
  enum class Look { Flat, Focus, Selected, Normal, Hover };

  struct Shown {
    Look look = Look::Flat;
    int index = 0;
  };

  // Every function below runs with lock_ held.
  Shown drawItemChoice() const;
  QImage imageOf(Shown shown) const;
  void show(Shown shown);
  void hoverEntry(const QPoint& point);
  bool hasHoverStyle() const;
  bool hasStyle(WORD flags) const { return (m_wStyle & flags) != 0; }
  void releaseNumbered();
  void requestRepaint();

  mutable std::mutex lock_;
  QImage m_hFlatBitmap;
  QImage m_hFocusBitmap;
  QImage m_hSelectedBitmap;
  bool m_bTracking = false;
  WORD m_wStyle = 0;
  bool m_bUp = true;
  bool m_bBitmapLoaded = false;
  WORD m_wImageIndex = 0;
  WORD m_wImageCount = 0;
  std::vector<QImage> m_pImages;
  std::vector<QImage> m_pHoverImages;
  Shown shown_;
  CButtonShape m_Shape;
  // Repaints asked for off the GUI thread; closed with the button.
  tavix::gui::GuiCallQueue repaints_;
};
