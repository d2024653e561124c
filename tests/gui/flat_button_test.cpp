/*
 * Tests the CFlatButton widget through real Qt events sent to a button set in a parent widget. The
 * fixture gives the even colour slots one face colour, counts clicked signals, and sends press and
 * release events at 5,5. The menu runner, link opener and resource table are process-wide hooks
 * that tests set; TearDown clears all three so none leaks into a later test. Pictures use pure red
 * as the transparent key colour.
 */
#include "gui/flat_button.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "gui/window_message_bridge.h"
#include "support_qt/process_events_until.h"

using namespace tavix::gui;

namespace {

constexpr QRgb kKey = qRgb(255, 0, 0);
const QColor kFace(10, 120, 200);

// A 6 x 6 picture: a red (transparent) frame around a green centre.
QImage FramedPicture() {
  // Format_RGB32 has no alpha, so the frame counts as transparent only through its colour.
  QImage image(6, 6, QImage::Format_RGB32);
  image.fill(kKey);
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 5; ++x) image.setPixel(x, y, qRgb(0, 160, 0));
  return image;
}

class FlatButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.resize(120, 60);
    button = new CFlatButton(&parent);
    button->setGeometry(10, 10, 60, 30);
    // Slots 0, 2 and 4 get kFace; a later test checks they keep it against a parent's palette.
    for (int i = 0; i < 6; i += 2) button->PutColour(i, kFace, false);
    QObject::connect(button, &QAbstractButton::clicked, [this] { ++clicks; });
  }
  void TearDown() override {
    setFlatButtonMenuRunner({});
    setFlatButtonLinkOpener({});
    setFlatButtonResources({});
  }

  void click() {
    mouse(QEvent::MouseButtonPress);
    mouse(QEvent::MouseButtonRelease);
  }
  void mouse(QEvent::Type type) {
    const QPointF at(5, 5);
    // The press carries the left button among the buttons held, the release none, as a real
    // release does.
    QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &event);
  }

  QWidget parent;
  CFlatButton* button = nullptr;
  int clicks = 0;
};

struct ResultCase {
  const char* what;
  int (*call)(CFlatButton&);
  int result;
};

TEST_F(FlatButtonTest, OperationsReturnTheirResultCodes) {
  // Colour slots run 0..5, shades -255..255, alignments 0..3, and press shift 1 is accepted where
  // 2 is refused. With no resources installed every lookup by id fails, while cursor id 0 means no
  // cursor and succeeds. AttachCursor gives 1 or 0 for whether a cursor was attached. Recapturing
  // fails on an opaque button and with no source.
  const ResultCase cases[] = {
      {"colour index 6", [](CFlatButton& b) { return b.PutColour(6, Qt::red); }, kFlatBadIndex},
      {"colour index 5", [](CFlatButton& b) { return b.PutColour(5, Qt::red); }, kFlatOk},
      {"query index 6", [](CFlatButton& b) { QColor c; return b.QueryColour(6, &c); }, kFlatBadIndex},
      {"shift index 6", [](CFlatButton& b) { return b.ShiftColour(6, 10); }, kFlatBadIndex},
      {"shade 300", [](CFlatButton& b) { return b.ShiftColour(0, 300); }, kFlatBadValue},
      {"shade -256", [](CFlatButton& b) { return b.ShiftColour(0, -256); }, kFlatBadValue},
      {"shade 255", [](CFlatButton& b) { return b.ShiftColour(0, 255); }, kFlatOk},
      {"alignment 4", [](CFlatButton& b) { return b.PlaceImage(4); }, kFlatBadAlignment},
      {"alignment 3", [](CFlatButton& b) { return b.PlaceImage(3); }, kFlatOk},
      {"press shift 2", [](CFlatButton& b) { return b.ChoosePressShift(2); }, kFlatBadShift},
      {"press shift 1", [](CFlatButton& b) { return b.ChoosePressShift(1); }, kFlatOk},
      {"icon by id", [](CFlatButton& b) { return b.UseResourceIcon(101, kSecondImageGrey); }, kFlatNoImageInfo},
      {"bitmap by id", [](CFlatButton& b) { return b.UseResourceBitmaps(102, kKey, 0, kKey); }, kFlatNoImageInfo},
      {"cursor by id", [](CFlatButton& b) { return b.UseResourceCursor(103); }, kFlatNoImageInfo},
      {"no cursor", [](CFlatButton& b) { return b.UseResourceCursor(0); }, kFlatOk},
      {"menu by id", [](CFlatButton& b) { return b.UseResourceMenu(104, 0); }, kFlatNoImageInfo},
      {"missing bitmap file", [](CFlatButton& b) { return b.UseBitmapFiles("/nonexistent/a.bmp", kKey, 0, "", 0); }, kFlatNoImageInfo},
      {"missing icon file", [](CFlatButton& b) { return b.UseIconFiles("/nonexistent/a.ico", ""); }, kFlatNoImageInfo},
      {"attach no cursor", [](CFlatButton& b) { return b.AttachCursor(std::nullopt); }, 0},
      {"attach a cursor", [](CFlatButton& b) { return b.AttachCursor(QCursor(Qt::PointingHandCursor)); }, 1},
      {"recapture when opaque", [](CFlatButton& b) { return b.RecaptureBackground(b.parentWidget()); }, kFlatBadValue},
      {"recapture without source", [](CFlatButton& b) { b.MakeTransparent(false); return b.RecaptureBackground(nullptr); }, kFlatBadValue},
  };
  for (const ResultCase& c : cases) {
    // Each case gets a fresh button, so one case's call cannot change the next case's result.
    CFlatButton fresh(&parent);
    EXPECT_EQ(c.call(fresh), c.result) << c.what;
  }
}

TEST_F(FlatButtonTest, ShiftColourChangesOneSlotWithinRange) {
  button->PutColour(CFlatButton::kFaceNormal, QColor(250, 100, 100));
  // The expected colours match ShiftedColour's worked cases: +255 on 250 can move only +5, -255 on
  // 100 only -100.
  ASSERT_EQ(button->ShiftColour(2, 255), kFlatOk);
  QColor colour;
  button->QueryColour(2, &colour);
  EXPECT_EQ(colour, QColor(255, 105, 105));
  button->PutColour(2, QColor(250, 100, 100));
  button->ShiftColour(2, -255);
  button->QueryColour(2, &colour);
  EXPECT_EQ(colour, QColor(150, 0, 0));
}

TEST_F(FlatButtonTest, BitmapFilesGiveGreyDarkOrNoSecondImage) {
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("picture.bmp").toStdString();
  ASSERT_TRUE(FramedPicture().save(QString::fromStdString(path), "BMP"));
  struct Case {
    int code;
    QRgb centre;  // of the second image; 0 for none
  };
  // The grey centre follows Grey's weights; the dark one is 160 × 0.75 = 120; code 0 asks for no
  // second image.
  const Case cases[] = {{kSecondImageGrey, Grey(qRgb(0, 160, 0))}, {kSecondImageDark, qRgb(0, 120, 0)}, {0, 0}};
  for (const Case& c : cases) {
    // The missing file named fourth does not make the call fail.
    ASSERT_EQ(button->UseBitmapFiles(path, kKey, c.code, dir.path().toStdString() + "/missing.bmp", 0), kFlatOk);
    // Key pixels of the first image get alpha 0.
    EXPECT_EQ(qAlpha(button->image(0).pixel(0, 0)), 0) << c.code;
    if (c.centre == 0) {
      EXPECT_TRUE(button->image(1).isNull());
    } else {
      EXPECT_EQ(button->image(1).pixel(2, 2), c.centre) << c.code;
      EXPECT_EQ(qAlpha(button->image(1).pixel(0, 0)), 0) << c.code;  // the transparent frame stays transparent
    }
  }
}

TEST_F(FlatButtonTest, TheTransparentColourIsNeverDrawn) {
  ASSERT_EQ(button->AttachBitmaps(FramedPicture(), kKey, {}, kSecondImageDark, 0, false), kFlatOk);
  // Alignment 3 puts the image at the origin, so pixel 2,2 of the shot falls in the picture's
  // green centre.
  button->PlaceImage(3, false);
  parent.show();
  for (bool enabled : {true, false}) {
    button->setEnabled(enabled);
    const QImage shot = button->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        ASSERT_NE(shot.pixel(x, y) & RGB_MASK, kKey & RGB_MASK) << x << "," << y << " enabled " << enabled;
    if (enabled) {
      // While enabled, the button draws the darkened second image.
      EXPECT_EQ(shot.pixel(2, 2) & RGB_MASK, qRgb(0, 120, 0) & RGB_MASK);  // the darkened second image
    }
  }
}

TEST_F(FlatButtonTest, HoverFollowsEnterAndLeaveOnAFlatButtonOnly) {
  parent.show();
  // The event carries the local, window and global positions.
  QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), button->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(button->isHovered());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_FALSE(button->isHovered());
  button->MakeFlat(false);
  QApplication::sendEvent(button, &enter);
  // After MakeFlat(false), entering no longer sets hover.
  EXPECT_FALSE(button->isHovered());
}

TEST_F(FlatButtonTest, ACheckBoxTogglesAndNeverOpensItsMenuOrLink) {
  auto resources = std::make_shared<FlatButtonResources>();
  resources->menus[7] = {{301, "First"}};
  setFlatButtonResources(resources);
  int menus = 0, links = 0;
  setFlatButtonMenuRunner([&](QMenu&, QPoint) { ++menus; return 301; });
  setFlatButtonLinkOpener([&](const QUrl&) { ++links; });
  button->PreSubclassWindow(2);
  // With 2 the button becomes a check box, as the assertion confirms.
  ASSERT_TRUE(button->isCheckBoxMode());
  button->UseResourceMenu(7, 0);
  button->PutLink("http://127.0.0.1/");
  click();
  EXPECT_TRUE(button->QueryChecked());
  click();
  EXPECT_FALSE(button->QueryChecked());
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(links, 0);
  // Each click toggles the check and emits clicked, yet neither the menu runner nor the link
  // opener is ever called.
  EXPECT_EQ(clicks, 2);
}

TEST_F(FlatButtonTest, ADoubleClickCountsAsTwoPresses) {
  button->PreSubclassWindow(2);
  mouse(QEvent::MouseButtonPress);
  mouse(QEvent::MouseButtonRelease);
  mouse(QEvent::MouseButtonDblClick);
  mouse(QEvent::MouseButtonRelease);
  // The double-click is handled as a second press, so clicked fires twice and two toggles leave
  // the box unchecked.
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(button->QueryChecked());
}

// Records the message and wParam of each WindowMessageEvent delivered to the owner; any other
// event goes to QObject as usual.
class CommandSink : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != WindowMessageEvent::eventType()) return QObject::event(event);
    const auto* message = static_cast<WindowMessageEvent*>(event);
    messages.push_back({message->msg(), message->wParam()});
    return true;
  }
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> messages;
};

TEST_F(FlatButtonTest, TheChosenMenuCommandReachesTheOwner) {
  auto resources = std::make_shared<FlatButtonResources>();
  resources->menus[7] = {{301, "First"}, {302, "Second"}};
  setFlatButtonResources(resources);
  CommandSink owner;
  WindowRegistration registration(&owner);
  QPoint openedAt;
  QStringList entries;
  setFlatButtonMenuRunner([&](QMenu& menu, QPoint at) {
    openedAt = at;
    for (QAction* action : menu.actions()) entries << action->text();
    return 302;
  });
  ASSERT_EQ(button->UseResourceMenu(7, registration.handle()), kFlatOk);
  button->PutMenuNotify(registration.handle(), 0x0500, 9);
  click();
  // The messages are posted, so events are pumped until both arrive.
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return owner.messages.size() == 2; }));
  // First comes the notify message with the menu's id 7 as wParam, then kWmCommand with the id the
  // runner chose.
  EXPECT_EQ(owner.messages[0], (std::pair<std::uint32_t, std::uintptr_t>{0x0500, 7}));
  EXPECT_EQ(owner.messages[1], (std::pair<std::uint32_t, std::uintptr_t>{kWmCommand, 302}));
  EXPECT_EQ(entries, (QStringList{"First", "Second"}));
  // The menu opens at the button's bottom-left corner, in global coordinates.
  EXPECT_EQ(openedAt, button->mapToGlobal(button->rect().bottomLeft()));
}

TEST_F(FlatButtonTest, AClickOpensOnlyAWebLink) {
  std::vector<QUrl> opened;
  setFlatButtonLinkOpener([&](const QUrl& url) { opened.push_back(url); });
  button->PutLink("file:///etc/passwd");
  // IsOpenableLink refuses the file address, so the opener is never called.
  click();
  EXPECT_TRUE(opened.empty());
  button->PutLink("https://127.0.0.1/manual");
  click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl("https://127.0.0.1/manual"));
}

TEST_F(FlatButtonTest, TooltipIsShownOnlyWhileActive) {
  button->PutTooltip("Pick a date", false);
  // The tooltip is kept but not shown until enabled.
  EXPECT_TRUE(button->toolTip().isEmpty());
  button->EnableTooltip(true);
  EXPECT_EQ(button->toolTip(), "Pick a date");
  EXPECT_EQ(button->TooltipFromString(1, true), kFlatOk);  // no text under that id: nothing changes
  EXPECT_EQ(button->toolTip(), "Pick a date");
}

TEST_F(FlatButtonTest, TransparentModePaintsTheParentsBackground) {
  parent.setAutoFillBackground(true);
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, QColor(30, 200, 90));
  parent.setPalette(palette);
  button->MakeTransparent(false);
  parent.show();
  const QImage shot = button->grab().toImage();
  // In transparent mode the button's centre shows the parent's window colour.
  EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2) & RGB_MASK, qRgb(30, 200, 90) & RGB_MASK);
}

TEST_F(FlatButtonTest, SetColoursOutliveAParentsPaletteAndYieldToASystemColourChange) {
  QPalette parentPalette = parent.palette();
  parentPalette.setColor(QPalette::Button, QColor(1, 2, 3));
  parent.setPalette(parentPalette);
  QColor colour;
  for (int i = 0; i < 6; i += 2) {
    ASSERT_EQ(button->QueryColour(i, &colour), kFlatOk);
    // Changing the parent's button colour leaves the colours set on the button as they were.
    EXPECT_EQ(colour, kFace) << i;
  }
  // The system's colours change: the application palette takes them and the change reaches every
  // widget as a palette change.
  const QPalette system = QApplication::palette();
  QPalette changed = system;
  changed.setColor(QPalette::Button, QColor(200, 20, 20));
  changed.setColor(QPalette::ButtonText, QColor(20, 200, 20));
  QApplication::setPalette(changed);
  QEvent paletteChange(QEvent::PaletteChange);
  // The test sends the PaletteChange itself; every slot then takes the application palette, even
  // slots the button colour and odd slots the button text colour.
  QApplication::sendEvent(button, &paletteChange);
  for (int i = 0; i < 6; ++i) {
    button->QueryColour(i, &colour);
    EXPECT_EQ(colour, i % 2 == 0 ? QColor(200, 20, 20) : QColor(20, 200, 20)) << i;
  }
  // Restores the application palette so later tests see the original.
  QApplication::setPalette(system);
}

}  // namespace
