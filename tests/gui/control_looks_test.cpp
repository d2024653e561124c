// The controls' looks: each state of the flat button paints differently from the normal
// one, and the calendar and the editor paint their texts. With TAVIX_REVIEW_DIR set the
// renders are written there as PNG files for review.
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

#include "gui/calendar_wnd.h"
#include "gui/date_time_editor.h"
#include "gui/flat_button.h"
#include "platform/wall_clock.h"

namespace {

// Writes a file only when the variable is non-empty. The save result is ignored, so a failed write
// never fails a test.
void Keep(const QImage& image, const QString& name) {
  const QString folder = qEnvironmentVariable("TAVIX_REVIEW_DIR");
  if (!folder.isEmpty()) image.save(folder + "/" + name + ".png", "PNG");
}

QImage Picture() {
  // The red outer ring matches the colour passed with this picture to AttachBitmaps.
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(qRgb(255, 0, 0));
  QPainter painter(&image);
  painter.fillRect(QRect(2, 2, 12, 12), QColor(40, 90, 160));
  painter.fillRect(QRect(5, 5, 6, 6), Qt::white);
  return image;
}

class ControlLooks : public ::testing::Test {
 protected:
  // The wall clock is fixed so that time-dependent content paints the same on every run. TearDown
  // restores the default clock and the C locale, which the locale test changes.
  void SetUp() override {
    const std::time_t now = QDateTime(QDate(2007, 3, 15), QTime(14, 5, 9)).toSecsSinceEpoch();
    tavix::platform::setWallNow([now] { return now; });
  }
  void TearDown() override {
    tavix::platform::setWallNow({});
    QLocale::setDefault(QLocale::c());
  }
};

TEST_F(ControlLooks, EveryFlatButtonStateHasItsOwnLook) {
  std::map<std::string, QImage> shots;
  const char* states[] = {"normal", "hover", "pressed", "focused", "disabled", "checked", "raised", "transparent"};
  // Each state gets a fresh parent and button, so no state carries into the next shot.
  for (const char* state : states) {
    QWidget parent;
    parent.resize(160, 50);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(214, 226, 240));
    parent.setPalette(palette);
    auto* button = new CFlatButton(&parent);
    button->setGeometry(10, 8, 140, 34);
    button->setText("Calendar");
    button->AttachBitmaps(Picture(), qRgb(255, 0, 0), {}, tavix::gui::kSecondImageGrey, 0, false);
    button->PutColour(CFlatButton::kFaceHover, QColor(200, 220, 250));
    const std::string name = state;
    if (name == "checked") button->PreSubclassWindow(2);
    if (name == "raised") button->MakeFlat(false);
    if (name == "transparent") button->MakeTransparent();
    parent.show();
    if (name == "hover") {
      // The enter event is sent straight to the button, so the hover look appears without moving
      // the real cursor.
      QEnterEvent enter(QPointF(5, 5), QPointF(15, 13), button->mapToGlobal(QPointF(5, 5)));
      QApplication::sendEvent(button, &enter);
    }
    if (name == "pressed") button->setDown(true);
    if (name == "focused") {
      button->ShowFlatFocus(true);
      // The window is made active because a widget in an inactive window shows no focus.
      QApplication::setActiveWindow(&parent);
      button->setFocus(Qt::TabFocusReason);
    }
    if (name == "disabled") button->setEnabled(false);
    if (name == "checked") button->PutChecked(true);
    shots[name] = parent.grab().toImage();
    Keep(shots[name], QString("flat_button_%1").arg(state));
  }
  // Each shot is compared only with the normal one, not with the other states.
  for (const auto& [name, shot] : shots)
    if (name != "normal") {
      EXPECT_NE(shot, shots["normal"]) << name;
    }
}

TEST_F(ControlLooks, CalendarAndEditorRenderInBothLocales) {
  struct Case {
    QLocale locale;
    const char* name;
  };
  const Case cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "us"},
                        {QLocale(QLocale::German, QLocale::Germany), "de"}};
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    CCalendarWnd calendar;
    calendar.CreateDropDown(0, 0, nullptr);
    const QImage page = calendar.grab().toImage();
    Keep(page, QString("calendar_%1").arg(c.name));
    // The calendar keeps the same size under both locales, which is all that is checked besides
    // the saved renders.
    EXPECT_EQ(page.size(), QSize(200, 180));
    for (bool focused : {false, true}) {
      QWidget window;
      window.resize(360, 40);
      auto* editor = new CDateTimeEditor(&window);
      editor->Create();
      editor->move(6, 6);
      editor->setValue({2007, 9, 30, 14, 5, 9});
      window.show();
      // The focused variant makes field 1 current, so its highlight is painted as well.
      if (focused) {
        QApplication::setActiveWindow(&window);
        editor->setFocus();
        editor->setCurrentField(1);
      }
      const QImage shot = window.grab().toImage();
      Keep(shot, QString("editor_%1%2").arg(c.name, focused ? "_focused" : ""));
      // The check is only that the editor fits in the window, whatever width the locale's texts
      // need.
      EXPECT_LE(editor->width(), window.width()) << c.name;
    }
  }
}

}  // namespace
