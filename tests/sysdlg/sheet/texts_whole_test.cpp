// Texts a page cannot show whole end in "…" and can still be read; a list's columns are as wide as
// the texts they show.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include "sections/zone_table.h"
#include "sysdlg/pages/network/elided_combo_box.h"
#include "sysdlg/pages/network/mail_account_edit_dlg.h"
#include "sysdlg/sheet/pages_fixture.h"
#include "support_qt/program_display_scale.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

class TextsWhole : public ::testing::Test, protected tavix::test::PagesFixture {
 protected:
  void answerAddress(const QString& address) {
    runner_->setHandler([address](QDialog& dialog) {
      dynamic_cast<tavix::sysdlg::CMailAccountEditDlg&>(dialog).edit()->setText(address);
      dialog.accept();
      return dialog.result();
    });
  }
};

TEST_F(TextsWhole, EachAlarmAddressShowsWholeAsTheTipOfItsRow) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Mail"));
  const QString added = "alarm.desk@example.test";
  answerAddress(added);
  on<QPushButton>(PageNumber::Mail, 1118)->click();
  auto* list = on<QTreeWidget>(PageNumber::Mail, 1267);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->toolTip(0), added);
  const QString edited = "night.desk@example.test";
  answerAddress(edited);
  pick(list, 0);
  on<QPushButton>(PageNumber::Mail, 1119)->click();
  EXPECT_EQ(list->topLevelItem(0)->toolTip(0), edited);
}

TEST_F(TextsWhole, TheClosedZoneListElidesALongZoneAndTheOpenListShowsItWhole) {
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(open(devsim));
  sheet->window()->show();
  ASSERT_TRUE(select("Server Time Config"));
  on<QRadioButton>(PageNumber::Sntp, 1449)->click();  // the zone list shows with the server's time
  auto* zones = dynamic_cast<tavix::sysdlg::ElidedComboBox*>(on<QComboBox>(PageNumber::Sntp, 1195));
  ASSERT_NE(zones, nullptr);
  int longest = 0, widest = 0, narrowest = 0;
  for (int i = 0; i < zones->count(); ++i) {
    const int width = zones->fontMetrics().horizontalAdvance(zones->itemText(i));
    if (width > widest) longest = i, widest = width;
    if (width < zones->fontMetrics().horizontalAdvance(zones->itemText(narrowest))) narrowest = i;
  }
  zones->setCurrentIndex(longest);
  ASSERT_GT(widest, zones->width()) << "the longest zone should not fit the closed box";
  EXPECT_TRUE(zones->shownText().endsWith(QChar(0x2026))) << zones->shownText().toStdString();
  EXPECT_LT(zones->fontMetrics().horizontalAdvance(zones->shownText()), zones->width());
  zones->setCurrentIndex(narrowest);
  EXPECT_EQ(zones->shownText(), zones->currentText());
  zones->showPopup();
  EXPECT_GE(zones->view()->viewport()->width(), zones->view()->fontMetrics().horizontalAdvance(zones->itemText(longest)));
  zones->hidePopup();
}

// What the list's cells keep free beside their text: the style's margins.
constexpr int kCellMargins = 6;

// Every cell of the list is wide enough for its text, the name column included when `nameWhole`.
void ExpectCellsWhole(const QTreeWidget& list, bool nameWhole, const std::string& where) {
  for (int row = 0; row < list.topLevelItemCount(); ++row) {
    for (int column = nameWhole ? 0 : 1; column < list.columnCount(); ++column) {
      const QString text = list.topLevelItem(row)->text(column);
      EXPECT_GE(list.columnWidth(column), list.fontMetrics().horizontalAdvance(text) + kCellMargins)
          << where << " " << column << " " << text.toStdString();
    }
  }
  for (int column = 1; column < list.columnCount(); ++column) {
    EXPECT_GT(list.columnWidth(column), list.header()->fontMetrics().horizontalAdvance(list.headerItem()->text(column)))
        << where << " " << column;
  }
}

TEST_F(TextsWhole, OnlineUsersFitTheListWithALongNameAsATip) {
  const QString name = "WWWWWWWWWWWWWWW";
  // A single-channel recorder, as this test always ran before the fixture fetched the multi-channel
  // flag; the multi-channel list's columns are laid out apart.
  Devsim devsim({"--multich", "0", "--account", name.toStdString() + ":secret15:30"});
  ASSERT_TRUE(open(devsim, name.toLatin1().constData(), "secret15"));
  sheet->window()->show();
  ASSERT_TRUE(select("Online User Info"));
  auto* list = on<QTreeWidget>(PageNumber::OnlineUser, 1349);
  ASSERT_GE(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), name);
  EXPECT_EQ(list->topLevelItem(0)->toolTip(0), name);
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  ExpectCellsWhole(*list, false, "long name");
}

TEST_F(TextsWhole, OnlineUsersShowATwelveLetterNameWholeOnEveryFamily) {
  tavix::test::TakeProgramDisplayScale();
  const std::string display = tavix::test::DisplayName(app->fl_DisplayScale).toStdString();
  // Twelve letters as wide as the font's average letter, and a name of twelve ordinary letters.
  for (const char* model : {"K41R", "K47R", "P20T"}) {
    for (const QString& name : {QString("receptionist"), QString("operator0012")}) {
      const std::string where = std::string(model) + " at " + display + " " + name.toStdString();
      Devsim devsim({"--model", model, "--account", name.toStdString() + ":secret12:20"});
      ASSERT_TRUE(logIn(devsim, name.toLatin1().constData(), "secret12")) << where;
      // What the device-information reply of a multi-channel recorder sets: the list gets its channel column.
      const bool wide = std::string_view(model) == "K41R";
      app->b_MultiChannel = wide ? 1 : 0;
      ASSERT_TRUE(reopen()) << where;
      sheet->window()->show();
      ASSERT_TRUE(select("Online User Info")) << where;
      auto* list = on<QTreeWidget>(PageNumber::OnlineUser, 1349);
      ASSERT_GE(list->topLevelItemCount(), 1) << where;
      EXPECT_EQ(list->columnCount(), wide ? 6 : 5) << where;
      EXPECT_GE(list->columnWidth(0), list->fontMetrics().averageCharWidth() * 12 + kCellMargins) << where;
      ExpectCellsWhole(*list, true, where);
      EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << where;
      sheet.reset();
    }
  }
}

}  // namespace
