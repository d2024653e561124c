/*
 * Tests the sheet's apply across the recorder pages: unchanged editors send nothing, and edits on
 * every page send their sections in the sheet's apply order. The edit() helper selects a page,
 * picks row 1, queues the editor's answer and clicks that page's edit button.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "sysdlg/sheet/recorder_pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

class RecorderPagesApply : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  // Opens each recorder page's editor on row 1 and answers it with `work` before OK.
  void edit(PageNumber page, const QString& caption, int listId, int editId, std::function<void(QDialog&)> work) {
    ASSERT_TRUE(select(caption));
    pick(on<QTreeWidget>(page, listId), 1);
    answer(std::move(work));
    on<QPushButton>(page, editId)->click();
  }
};

// The Alarm page is opened but left alone, so it adds nothing either.
TEST_F(RecorderPagesApply, PagesOpenedAndEditorsLeftAsTheyWereSendNothing) {
  Devsim devsim({"--model", "K41R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Alarm"));
  auto nothing = [](QDialog&) {};
  edit(PageNumber::Device, "Device", 1404, 1119, nothing);
  edit(PageNumber::Detection, "Detection", 1413, 1068, nothing);
  edit(PageNumber::Camera, "DVR", 1425, 1068, nothing);
  button(8001)->click();
  EXPECT_TRUE(tavix::test::SetOptions(devsim).empty());
}

// ALARM comes from the Alarm combo and RS485 from the Device id. DVRLIVE and ALARM come from the
// Detection field and polarity, and DVRLIVE and DVRREC from the DVR name and record setting. A
// section can appear twice because each page sends its own.
TEST_F(RecorderPagesApply, AllFourPagesEditedSendInTheApplyOrder) {
  Devsim devsim({"--model", "K41R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Alarm"));
  on<QComboBox>(PageNumber::Alarm, 1294)->setCurrentIndex(3);
  edit(PageNumber::Device, "Device", 1404, 1119, [](QDialog& dialog) {
    type(dialog.findChild<QLineEdit*>("1040"), "77");
  });
  edit(PageNumber::Detection, "Detection", 1413, 1068, [](QDialog& dialog) {
    type(dialog.findChild<QLineEdit*>("1417"), "9");
    auto* polarity = dialog.findChild<QComboBox*>("1421");
    // Toggling between 0 and 1 forces a change whatever index was stored.
    polarity->setCurrentIndex(polarity->currentIndex() == 1 ? 0 : 1);
  });
  edit(PageNumber::Camera, "DVR", 1425, 1068, [](QDialog& dialog) {
    type(dialog.findChild<QLineEdit*>("1439"), "LOBBY");
    auto* record = dialog.findChild<QComboBox*>("1196");
    record->setCurrentIndex(record->currentIndex() == 1 ? 0 : 1);
  });
  button(8001)->click();
  EXPECT_EQ(tavix::test::SetOptions(devsim),
            (std::vector<std::string>{"ALARM", "RS485", "DVRLIVE", "ALARM", "DVRLIVE", "DVRREC"}));
}

}  // namespace
