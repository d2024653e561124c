#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/flat_button_rules.h"
#include "platform/window_messages.h"

class QMenu;

// The command message a menu choice reaches its owner with (wParam: the chosen id).
constexpr std::uint32_t kWmCommand = 0x0111;

namespace tavix::gui {

// Pictures, cursors and menus a button may load by resource id. The program ships none,
// so its loaders by id fail; tests install entries.
struct FlatButtonResources {
  std::map<unsigned, QImage> images;
  std::map<unsigned, QCursor> cursors;
  // A menu: its entries as {command id, text}.
  std::map<unsigned, std::vector<std::pair<int, QString>>> menus;
};
void setFlatButtonResources(std::shared_ptr<const FlatButtonResources> resources);

// Opens a button's drop-down menu at a screen point and returns the chosen command id, 0
// for none. The program runs QMenu::exec; tests install a scripted choice.
using FlatButtonMenuRunner = std::function<int(QMenu& menu, QPoint globalPos)>;
void setFlatButtonMenuRunner(FlatButtonMenuRunner runner);

// Opens a button's web link. The program hands it to the desktop; tests record it.
using FlatButtonLinkOpener = std::function<void(const QUrl& url)>;
void setFlatButtonLinkOpener(FlatButtonLinkOpener opener);

}  // namespace tavix::gui

// A push button in its own colours, flat until hovered, with one or two images beside a
// word-wrapped caption; it can keep a check state, open a drop-down menu or a web link,
// and paint its parent's background instead of a face. Operations return 0 or the
// failure codes of flat_button_rules.h. GUI thread only.
class CFlatButton : public QAbstractButton {
  Q_OBJECT

 public:
  // Colour slots.
  enum Colour { kFaceHover = 0, kTextHover, kFaceNormal, kTextNormal, kFaceFocus, kTextFocus };

  explicit CFlatButton(QWidget* parent = nullptr);
  ~CFlatButton() override;

  // The template's button style: the low five bits are the type (1 default push button),
  // bit value 2 makes a check box.
  void PreSubclassWindow(unsigned style);
  // A later style change: type 1 makes and type 0 ends the default push button.
  void SetButtonStyle(unsigned type);

  int UseResourceIcons(unsigned id, int width, int height, int second, int width2, int height2, bool repaint = true);
  int UseResourceIcon(unsigned id, int second, bool repaint = true);
  int UseIconFiles(const std::string& path, const std::string& path2, bool repaint = true);
  // `secondCode` is kSecondImageGrey, kSecondImageDark or 0 (then `second` is used).
  int AttachIcons(const QImage& first, const QImage& second, int secondCode = 0, bool repaint = true);
  int UseResourceBitmaps(unsigned id, QRgb colour, int second, QRgb colour2, bool repaint = true);
  int UseBitmapFiles(const std::string& path, QRgb colour, int secondCode, const std::string& path2, QRgb colour2,
                     bool repaint = true);
  int AttachBitmaps(const QImage& first, QRgb colour, const QImage& second, int secondCode, QRgb colour2,
                    bool repaint = true);

  int MakeFlat(bool flat, bool repaint = true);
  int ChooseFont(int pointSize, const QString& face, bool repaint = true);
  int PlaceImage(int alignment, bool repaint = true);
  int ChoosePressShift(int kind, bool repaint = true);
  int PutChecked(bool checked, bool repaint = true);
  bool QueryChecked() const { return checked_; }
  int RestoreSystemColours(bool repaint = true);
  int PutColour(int index, QColor colour, bool repaint = true);
  int QueryColour(int index, QColor* colour) const;
  int ShiftColour(int index, int shade, bool repaint = true);
  int TrackWhenInactive(bool track);
  int UseResourceCursor(unsigned id);
  int AttachCursor(const std::optional<QCursor>& cursor);
  int ShowFlatBorder(bool show, bool repaint = true);
  int ShowFlatFocus(bool show, bool repaint = true);
  int EnsureTooltipControl();
  int PutTooltip(const QString& text, bool activate = true);
  int TooltipFromString(unsigned stringId, bool activate = true);
  int EnableTooltip(bool enable);
  int UseBalloonTips();
  bool IsDefaultPush() const { return defaultPush_; }
  int MakeTransparent(bool repaint = true);
  // A new background copy from `source` (a window under the button); 5 when the button is
  // not transparent or there is no source.
  int RecaptureBackground(QWidget* source);
  int PutLink(const std::string& link);
  int UseResourceMenu(unsigned id, tavix::platform::WindowHandle owner, bool repaint = true);
  int PutMenuNotify(tavix::platform::WindowHandle window, std::uint32_t message, std::intptr_t lParam);
  int FitToImage(bool repaint = true);

  bool isHovered() const { return hover_; }
  bool isCheckBoxMode() const { return checkBoxMode_; }
  // The images as they are painted (transparent pixels cleared); null when absent.
  QImage image(int index) const;

  // The face, images and caption as they would be painted for the given state.
  struct PaintState {
    bool pressed = false;
    bool focused = false;
    bool disabled = false;
  };

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Picture {
    QImage painted;  // with its transparent pixels cleared
    QRgb transparent = 0;
    bool isBitmap = false;
  };

  PaintState currentState() const;
  void paintFace(QPainter& painter, QRect& rect, const PaintState& state);
  void paintEdge(QPainter& painter, const QRect& rect, const PaintState& state);
  void paintCaption(QPainter& painter, QRect rect, const PaintState& state);
  void paintSavedBackground(QPainter& painter);
  const Picture* shownPicture(const PaintState& state) const;
  void endHover();
  void onClicked();
  void openMenu();
  void freeImages();
  void update(bool repaint);

  bool embossDisabled_ = true;
  QPoint margin_{3, 3};
  QPoint pressShift_{1, 1};
  std::optional<QFont> captionFont_;
  bool flat_ = true;
  bool hover_ = false;
  bool transparent_ = false;
  bool defaultPush_ = false;
  bool checkBoxMode_ = false;
  int alignment_ = 0;
  bool flatBorder_ = true;
  bool flatFocus_ = false;
  std::array<QColor, 6> colours_;
  // The system's face and text colours the last RestoreSystemColours took.
  QColor systemFace_;
  QColor systemText_;
  tavix::platform::WindowHandle menuOwner_ = 0;
  bool menuShown_ = false;
  unsigned menuId_ = 0;
  std::vector<std::pair<int, QString>> menu_;
  std::optional<QCursor> cursor_;
  bool tooltipHasTool_ = false;
  QString tooltip_;
  QPixmap savedBackground_;
  bool trackInactive_ = true;
  bool checked_ = false;
  std::string link_;
  std::array<std::optional<Picture>, 2> pictures_;
  tavix::platform::WindowHandle notifyWindow_ = 0;
  std::uint32_t notifyMessage_ = 0;
  std::intptr_t notifyLParam_ = 0;
};
