// The server log's lists show every entry's texts as the device sent them, whole.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "sysdlg/server_log/server_log_dialogs.h"
#include "sysdlg/sheet/recording_device.h"

namespace {

// The first name is Latin-1 bytes that are not valid UTF-8, and the second is the same name in
// UTF-8. Both rows must show the same text.
TEST(ServerLogDialogs, ShowAUserNameThatIsNotUtf8ByteByByte) {
  tavix::net::ServerLogRecord latin;
  latin.eventId = 0x100;
  latin.userName = "\xE9ric";
  tavix::net::ServerLogRecord utf8 = latin;
  utf8.userName = "\xC3\xA9ric";
  tavix::sysdlg::CDvrServerLogDlg dialog({latin, utf8}, nullptr);
  ASSERT_EQ(dialog.list()->topLevelItemCount(), 2);
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(dialog.list()->topLevelItem(row)->text(1), QString::fromUtf8("REMOTE LOGIN ( \u00e9ric )")) << row;
}

// A 16-letter name is checked twice: in the recorder dialog with event 0x100, a login text, and in
// the server dialog with 0x20, a logout text. Every column must be wider than its text, and the
// list must need no horizontal scrolling.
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
