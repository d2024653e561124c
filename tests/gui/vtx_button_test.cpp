/*
 * Tests for CVtxButton. The fixture writes solid-colour BMPs into a temporary program folder,
 * loads them into a fresh 20x20 button for one of the styles, and sends it synthesized enter,
 * press, release and leave events. It then grabs the widget and reads one pixel, so the colour
 * names the picture that was painted. Table-driven tests call SetUp again for each case and delete
 * that button afterwards, so no case inherits hover, press or index state from the one before.
 */
#include "gui/vtx_button.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "gui/qobject_creation_probe.h"
#include "gui/solid_skin.h"

namespace {

// Each colour differs from all the others and from the palette's window colour, so one grabbed
// pixel tells which file, or the bare background, was drawn.
const QColor kFlat(200, 0, 0);
const QColor kFocus(0, 200, 0);
const QColor kSelected(0, 0, 200);
const QColor kImage0(200, 200, 0);
const QColor kHover0(0, 200, 200);
const QColor kImage1(200, 0, 200);
const QColor kHover1(100, 100, 100);
const QColor kSingle(250, 250, 250);

// PressReleaseOutside presses inside, then moves and releases at (50,50), outside the 20x20
// button, so Qt reports no click.
enum class Step { Enter, Press, Release, Leave, PressReleaseOutside };

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin.add("flat.bmp", kFlat);
    skin.add("focus.bmp", kFocus);
    skin.add("selected.bmp", kSelected);
    skin.add("img0.bmp", kImage0);
    skin.add("hov0.bmp", kHover0);
    skin.add("img1.bmp", kImage1);
    skin.add("hov1.bmp", kHover1);
    skin.add("single.bmp", kSingle);
    parent.resize(100, 100);
    button = new CVtxButton(&parent);
    button->setGeometry(10, 10, 20, 20);
    clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [this] { ++clicks; });
  }

  // Both numbered styles get two pairs of normal and hover pictures (index 0, then index 1), the
  // single style gets one file, and every other style gets the flat, focus and selected trio. A
  // failing ASSERT here returns only from this helper, not from the test.
  void load(WORD style) {
    if (style & (BTNSTYLE_CYCLEIMAGES | BTNSTYLE_IMAGES)) {
      const std::string_view names[] = {"BMP\\img0.bmp", "BMP\\hov0.bmp", "BMP\\img1.bmp", "BMP\\hov1.bmp"};
      ASSERT_TRUE(button->LoadButtonBitmap(2, names, style));
    } else if (style == BTNSTYLE_SINGLE) {
      ASSERT_TRUE(button->LoadButtonBitmap("BMP\\single.bmp", style));
    } else {
      ASSERT_TRUE(button->LoadButtonBitmap("BMP\\flat.bmp", "BMP\\focus.bmp", "BMP\\selected.bmp", style));
    }
  }

  // A release carries no held buttons, while press and move carry the left button held. sendEvent
  // delivers the event at once, so the button's state has changed by the time this returns.
  void mouse(QEvent::Type type, QPointF local) {
    QMouseEvent event(type, local, button->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &event);
  }

  void run(Step step) {
    const QPointF inside(5, 5);
    switch (step) {
      case Step::Enter: {
        QEnterEvent event(inside, button->mapToGlobal(inside), button->mapToGlobal(inside));
        QCoreApplication::sendEvent(button, &event);
        break;
      }
      case Step::Press: mouse(QEvent::MouseButtonPress, inside); break;
      case Step::Release: mouse(QEvent::MouseButtonRelease, inside); break;
      case Step::Leave: {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(button, &event);
        break;
      }
      case Step::PressReleaseOutside:
        mouse(QEvent::MouseButtonPress, inside);
        mouse(QEvent::MouseMove, QPointF(50, 50));
        mouse(QEvent::MouseButtonRelease, QPointF(50, 50));
        break;
    }
  }

  // Pending events are processed first so a queued repaint, such as one posted from another
  // thread, lands before the grab. (5,5) lies inside every picture these tests load.
  QColor shown() {
    QCoreApplication::processEvents();
    return button->grab().toImage().pixelColor(5, 5);
  }

  // Declared before parent, so it is destroyed after it: the button goes with its parent, and the
  // real program folder comes back last.
  tavix::test::SolidSkin skin;
  QWidget parent;
  CVtxButton* button = nullptr;
  int clicks = 0;
};

struct Case {
  const char* name;
  WORD style;
  std::vector<Step> steps;
  QColor want;
  int wantClicks;
};

// The results show that push styles paint the selected picture only while pressed, and hover
// styles paint focus only while the mouse is inside. Cycle3 steps flat, focus, selected and back
// on each click. The cycle-images style moves its index on press, even when the release lands
// outside the button.
TEST_F(ButtonTest, ShowsThePictureOfItsStyleAfterEachEventSequence) {
  using enum Step;
  const Case cases[] = {
      {"hover untouched", BTNSTYLE_HOVER, {}, kFlat, 0},
      {"hover enter", BTNSTYLE_HOVER, {Enter}, kFocus, 0},
      {"hover enter leave", BTNSTYLE_HOVER, {Enter, Leave}, kFlat, 0},
      {"hover press repaints flat", BTNSTYLE_HOVER, {Enter, Press}, kFlat, 0},
      {"hover focus only after re-entry", BTNSTYLE_HOVER, {Enter, Press, Release}, kFlat, 1},
      {"hover re-entered", BTNSTYLE_HOVER, {Enter, Press, Release, Leave, Enter}, kFocus, 1},
      {"push enter has no hover", BTNSTYLE_PUSH, {Enter}, kFlat, 0},
      {"push pressed", BTNSTYLE_PUSH, {Enter, Press}, kSelected, 0},
      {"push released", BTNSTYLE_PUSH, {Enter, Press, Release}, kFlat, 1},
      {"push released outside", BTNSTYLE_PUSH, {Enter, PressReleaseOutside}, kFlat, 0},
      {"push-hover enter", BTNSTYLE_PUSH_HOVER, {Enter}, kFocus, 0},
      {"push-hover pressed", BTNSTYLE_PUSH_HOVER, {Enter, Press}, kSelected, 0},
      {"push-hover released stays flat", BTNSTYLE_PUSH_HOVER, {Enter, Press, Release}, kFlat, 1},
      {"push-hover leave", BTNSTYLE_PUSH_HOVER, {Enter, Press, Release, Leave}, kFlat, 1},
      {"cycle3 one press", BTNSTYLE_CYCLE3, {Press, Release}, kFocus, 1},
      {"cycle3 two presses", BTNSTYLE_CYCLE3, {Press, Release, Press, Release}, kSelected, 2},
      {"cycle3 wraps", BTNSTYLE_CYCLE3, {Press, Release, Press, Release, Press, Release}, kFlat, 3},
      {"cycle images hover", BTNSTYLE_CYCLEIMAGES, {Enter}, kHover0, 0},
      {"cycle images press steps", BTNSTYLE_CYCLEIMAGES, {Enter, Press}, kImage1, 0},
      {"cycle images wraps", BTNSTYLE_CYCLEIMAGES, {Press, Release, Press, Release}, kImage0, 2},
      {"cycle images steps outside", BTNSTYLE_CYCLEIMAGES, {PressReleaseOutside}, kImage1, 0},
      {"images hover", BTNSTYLE_IMAGES, {Enter}, kHover0, 0},
      {"images press keeps index", BTNSTYLE_IMAGES, {Enter, Press, Release}, kImage0, 1},
      {"images leave", BTNSTYLE_IMAGES, {Enter, Leave}, kImage0, 0},
      {"single", BTNSTYLE_SINGLE, {Enter, Press}, kSingle, 0},
      {"single released", BTNSTYLE_SINGLE, {Enter, Press, Release, Leave}, kSingle, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    load(c.style);
    for (const Step step : c.steps) run(step);
    EXPECT_EQ(shown(), c.want) << c.name;
    EXPECT_EQ(clicks, c.wantClicks) << c.name;
    delete button;
  }
}

// Loading the trio with each style shows that tracking depends only on the style flags. Enter
// turns tracking on just for hover styles, and Leave always turns it off.
TEST_F(ButtonTest, TracksTheMouseOnlyWithAHoverStyle) {
  struct TrackCase {
    WORD style;
    bool tracks;
  };
  constexpr TrackCase kCases[] = {{0, false},          {BTNSTYLE_PUSH, false},       {BTNSTYLE_CYCLE3, false},
                                  {BTNSTYLE_SINGLE, false}, {BTNSTYLE_HOVER, true}, {BTNSTYLE_PUSH_HOVER, true},
                                  {BTNSTYLE_IMAGES, true}, {BTNSTYLE_CYCLEIMAGES, true}};
  for (const auto& c : kCases) {
    SetUp();
    ASSERT_TRUE(button->LoadButtonBitmap("BMP\\flat.bmp", "BMP\\focus.bmp", "BMP\\selected.bmp", c.style));
    run(Step::Enter);
    EXPECT_EQ(button->isTracking(), c.tracks) << c.style;
    run(Step::Leave);
    EXPECT_FALSE(button->isTracking()) << c.style;
    delete button;
  }
}

TEST_F(ButtonTest, SetImageIndexSelectsValidIndexesAndReportsThePreviousOne) {
  load(BTNSTYLE_IMAGES);
  EXPECT_EQ(button->SetImageIndex(-1), 1);  // index 0 of 2 wraps to 1
  EXPECT_EQ(shown(), kImage0);
  EXPECT_EQ(button->SetImageIndex(1), 1);
  EXPECT_EQ(shown(), kImage1);
  EXPECT_EQ(button->SetImageIndex(-1), 0);
  EXPECT_EQ(button->SetImageIndex(2), 1);  // out of range: index kept, picture repainted
  EXPECT_EQ(button->imageIndex(), 1);
  EXPECT_EQ(shown(), kImage1);
  EXPECT_EQ(button->SetImageIndex(-7), 1);
  EXPECT_EQ(button->imageIndex(), 1);
  // The owner's index shows its normal picture even while the mouse is inside.
  run(Step::Enter);
  EXPECT_EQ(shown(), kHover1);
  button->SetImageIndex(0);
  EXPECT_EQ(shown(), kImage0);
}

// A trio-loaded button has no numbered pictures, so the call reports -1 and the flat picture
// stays.
TEST_F(ButtonTest, SetImageIndexOnAThreePictureButtonPaintsNothing) {
  load(BTNSTYLE_HOVER);
  EXPECT_EQ(button->SetImageIndex(0), -1);
  EXPECT_EQ(shown(), kFlat);
}

// The probe is installed after loading, so it records only objects created while the worker runs.
// The test shows that the call from a plain thread makes Qt create no QObject on it, such as an
// adopted thread object, and that the repaint still reaches the GUI thread by the time shown()
// processes events.
TEST_F(ButtonTest, SetImageIndexFromAWorkerRepaintsOnTheGuiThread) {
  load(BTNSTYLE_IMAGES);
  tavix::test::QObjectCreationProbe probe;
  std::thread::id workerId;
  std::thread worker([this, &workerId] {
    workerId = std::this_thread::get_id();
    button->SetImageIndex(1);
  });
  worker.join();
  EXPECT_EQ(shown(), kImage1);
  EXPECT_FALSE(tavix::test::QObjectCreationProbe::createdOn(workerId));
}

// The failed call has already replaced the flat entry with img0.bmp before the missing second file
// stops it, yet the style stays as it was.
TEST_F(ButtonTest, AMissingFileKeepsTheEarlierPicturesAndTheStyle) {
  ASSERT_TRUE(button->LoadButtonBitmap("BMP\\flat.bmp", "BMP\\focus.bmp", "BMP\\selected.bmp", BTNSTYLE_HOVER));
  EXPECT_FALSE(button->LoadButtonBitmap("BMP\\img0.bmp", "BMP\\missing.bmp", "BMP\\selected.bmp", BTNSTYLE_PUSH));
  EXPECT_EQ(button->style(), BTNSTYLE_HOVER);
  EXPECT_EQ(shown(), kImage0);
  run(Step::Enter);
  EXPECT_NE(shown(), kFocus);  // the focus entry was released and not reloaded
}

// Loading stops at the third name, so only index 0's pair exists. The style is 0 and no bitmap
// counts as loaded, yet index 0 still paints, while index 1 shows the background.
TEST_F(ButtonTest, AMissingNumberedPictureKeepsTheOnesBeforeIt) {
  const std::string_view names[] = {"BMP\\img0.bmp", "BMP\\hov0.bmp", "BMP\\gone.bmp", "BMP\\hov1.bmp"};
  EXPECT_FALSE(button->LoadButtonBitmap(2, names, BTNSTYLE_IMAGES));
  EXPECT_EQ(button->style(), 0);
  EXPECT_FALSE(button->bitmapLoaded());
  EXPECT_EQ(button->imageCount(), 2);
  EXPECT_EQ(button->SetImageIndex(0), 1);
  EXPECT_EQ(shown(), kImage0);
  button->SetImageIndex(1);
  EXPECT_EQ(shown(), button->palette().window().color());
}

// A failed single load drops the numbered pictures loaded before it, which leaves SetImageIndex
// with nothing to select, but it keeps their style.
TEST_F(ButtonTest, AFailedSinglePictureLeavesNoNumberedPictures) {
  load(BTNSTYLE_IMAGES);
  EXPECT_FALSE(button->LoadButtonBitmap("BMP\\nothing.bmp", BTNSTYLE_SINGLE));
  EXPECT_EQ(button->imageCount(), 0);
  EXPECT_EQ(button->style(), BTNSTYLE_IMAGES);
  EXPECT_EQ(button->SetImageIndex(0), -1);
}

TEST_F(ButtonTest, ANeverLoadedButtonPaintsItsBackground) {
  for (const Step step : {Step::Enter, Step::Press, Step::Release, Step::Leave}) run(step);
  EXPECT_EQ(shown(), button->palette().window().color());
  EXPECT_FALSE(button->bitmapLoaded());
}

// The 10x10 picture covers (9,9) but not (15,15), so it is drawn at the origin unscaled. The 40x40
// one still yields a 20x20 grab, because it is clipped to the widget.
TEST_F(ButtonTest, DrawsAtTheOriginUnscaledAndClipped) {
  skin.add("big.bmp", kFlat, 40, 40);
  skin.add("small.bmp", kFocus, 10, 10);
  ASSERT_TRUE(button->LoadButtonBitmap("BMP\\small.bmp", BTNSTYLE_SINGLE));
  const QImage small = button->grab().toImage();
  EXPECT_EQ(small.pixelColor(9, 9), kFocus);
  EXPECT_EQ(small.pixelColor(15, 15), button->palette().window().color());
  ASSERT_TRUE(button->LoadButtonBitmap("BMP\\big.bmp", BTNSTYLE_SINGLE));
  QCoreApplication::processEvents();
  EXPECT_EQ(button->grab().toImage().size(), QSize(20, 20));
}

}  // namespace
