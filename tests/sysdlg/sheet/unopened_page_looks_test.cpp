// The three pages rendered at scale 1 and 1.25: every list column and combo is wide enough for
// its longest text. With TAVIX_REVIEW_DIR set the renders are written there for review.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include <memory>

#include "platform/wall_clock.h"
#include "stream/schedule_periods.h"
#include "sysdlg/sheet/page_context_fixture.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/pages/unopened/time_setting_dlg.h"

using namespace tavix::sysdlg;

namespace {

class UnopenedPageLooks : public tavix::test::PageContextFixture {};

// Renders into a pixmap scale times the widget's size with that device pixel ratio, so painting
// stays in widget units while the image gets the scaled pixel size; the white fill is the
// background wherever the page paints none.
QImage UnopenedRender(QWidget& page, qreal scale) {
  QPixmap pixmap(page.size() * scale);
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::white);
  page.render(&pixmap);
  return pixmap.toImage();
}

TEST_F(UnopenedPageLooks, PagesFitTheirTextsAtBothScales) {
  app->w_ImageWidth = 704;
  app->w_ImageHeight = 480;
  auto& recorder = app->C_SchRecord;
  // The added period runs from 22:00 on the last day of 2030 to 23:59 in 2040, giving the schedule
  // list a first row whose columns 1 and 2 are measured below.
  tavix::stream::AddPeriod(recorder.m_Schedule, recorder.m_nScheduleCount,
                           {tavix::stream::LocalMinute(2030, 12, 31, 22, 0), tavix::stream::LocalMinute(2040, 1, 1, 23, 59)});
  // The pages load from a snapshot taken after the image size and period are set, so both show on
  // them.
  snapshot = LoadPagesFromConfig(sections, *app);
  const QString folder = qEnvironmentVariable("TAVIX_REVIEW_DIR");
  for (PageNumber number : {PageNumber::Retr, PageNumber::ScheduleRecord, PageNumber::VideoSetting}) {
    const PageParts& parts = PartsOf(number);
    auto record = parts.makeRecord(*app);
    std::unique_ptr<ConfigPage> page(parts.makePage(*record, context, nullptr));
    page->load();
    page->resize(440, 300);
    page->show();
    for (QComboBox* list : page->findChildren<QComboBox*>()) {
      // Hidden combos are skipped; each shown combo must be at least as wide as its widest item
      // text.
      if (list->isHidden()) continue;
      for (int i = 0; i < list->count(); ++i)
        EXPECT_GE(list->width(), list->fontMetrics().horizontalAdvance(list->itemText(i))) << list->objectName().toStdString();
    }
    if (auto* schedule = page->findChild<QTreeWidget*>("1356")) {
      const QTreeWidgetItem* row = schedule->topLevelItem(0);
      ASSERT_NE(row, nullptr);
      for (int column : {1, 2})
        EXPECT_GE(schedule->columnWidth(column), schedule->fontMetrics().horizontalAdvance(row->text(column)));
    }
    for (qreal scale : {1.0, 1.25}) {
      const QImage shot = UnopenedRender(*page, scale);
      // The image width confirms the render scale: 440 at 1.25 gives 550.
      EXPECT_EQ(shot.width(), qRound(440 * scale));
      if (!folder.isEmpty())
        shot.save(QStringLiteral("%1/page_%2_%3.png").arg(folder).arg(RowOf(number).templateId).arg(scale), "PNG");
    }
  }
}

TEST_F(UnopenedPageLooks, TheTimeSettingDialogShowsBothPeriodsEnds) {
  // Now is pinned to 23:58 on 10 May 2030 only while the dialog initialises and sizes, then the
  // default clock is restored.
  tavix::platform::setWallNow([] { return QDateTime(QDate(2030, 5, 10), QTime(23, 58)).toSecsSinceEpoch(); });
  CTimeSettingDlg dialog;
  dialog.OnInitDialog(false);
  dialog.adjustSize();
  tavix::platform::setWallNow({});
  // Now + 5 minutes crosses midnight: the next day, 00:03.
  EXPECT_EQ(dialog.findChild<QDateEdit*>("1360")->date(), QDate(2030, 5, 11));
  EXPECT_EQ(dialog.findChild<QComboBox*>("1195")->currentText(), "00");
  EXPECT_EQ(dialog.findChild<QComboBox*>("1196")->currentText(), "03");
  EXPECT_EQ(dialog.findChild<QComboBox*>("1198")->count(), 60);
  const QString folder = qEnvironmentVariable("TAVIX_REVIEW_DIR");
  for (qreal scale : {1.0, 1.25})
    if (!folder.isEmpty()) UnopenedRender(dialog, scale).save(QStringLiteral("%1/dialog_299_%2.png").arg(folder).arg(scale), "PNG");
}

}  // namespace
