// Texts a page cannot show whole end in "…" and can still be read; lists are as wide as the texts
// the device can send them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include "sysdlg/pages/network/network_account_pages_fixture.h"
#include "sections/zone_table.h"
#include "sysdlg/controls/elided_combo_box.h"
#include "sysdlg/pages/network/mail_account_edit_dlg.h"
#include "sysdlg/pages/common/online_user_rows.h"
#include "sysdlg/sheet/recording_device.h"
#include "sysdlg/server_log/server_log_dialogs.h"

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
  tavix::sysdlg::OnlineListKind kind;
  kind.wide = list->columnCount() == 6;
  for (int column = 1; column < list->columnCount(); ++column) {
    for (const std::string& text : tavix::sysdlg::OnlineColumnTexts(column, kind))
      EXPECT_GT(list->columnWidth(column), list->fontMetrics().horizontalAdvance(QString::fromStdString(text)))
          << column << " " << text;
    EXPECT_GT(list->columnWidth(column), list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(column)))
        << column;
  }
  // The name takes what the other columns leave: an ordinary eight-letter name shows whole.
  EXPECT_GT(list->columnWidth(0), list->fontMetrics().horizontalAdvance("operator") + 6);
}

TEST(ServerLogTexts, ALogInOrOutWithASixteenLetterNameShowsWhole) {
  tavix::net::ServerLogRecord login;
  login.userName = std::string(16, 'W');
  login.date = {26, 12, 13};
  tavix::test::RecordingDevice device;
  for (bool recorder : {true, false}) {
    login.eventId = recorder ? 0x100 : 0x20;
    std::unique_ptr<tavix::sysdlg::ServerLogListView> dialog;
    if (recorder)
      dialog = std::make_unique<tavix::sysdlg::CDvrServerLogDlg>(std::vector{login}, nullptr);
    else
      dialog = std::make_unique<tavix::sysdlg::CServerLogDlg>(std::vector{login}, device, nullptr);
    dialog->show();
    QTreeWidget* list = dialog->list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    for (int column = 0; column < list->columnCount(); ++column)
      EXPECT_GT(list->columnWidth(column), list->fontMetrics().horizontalAdvance(list->topLevelItem(0)->text(column)))
          << recorder << " " << list->topLevelItem(0)->text(column).toStdString();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << recorder;
  }
}

}  // namespace
