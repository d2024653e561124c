/*
 * Round trips through the whole sheet against the simulated device. A port typed on the FTP page
 * must reach SetSysCfg as the only request, change only the port bytes and show again after
 * reopening. An empty port must block both a page change and APPLY, and a model of no known family
 * opens with no pages and only the exit button.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include <cstring>

#include "app/kernel_object.h"
#include "sysdlg/sheet/sheet_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

class FtpRoundTrip : public ::testing::Test, protected tavix::test::SheetFixture {
 protected:
  // Emits textEdited after setText so the page's port filter runs as it would on typing.
  void typePort(const QString& text) {
    QLineEdit* port = control<QLineEdit>(PageNumber::Ftp, 1042);
    ASSERT_NE(port, nullptr);
    port->setText(text);
    emit port->textEdited(text);
  }
};

TEST_F(FtpRoundTrip, APortChangeSendsOnlyFtpWithOnlyItsBytesChangedAndReopensWithIt) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  BYTE fetched[104];
  std::memcpy(fetched, app->cfg_FTP, sizeof fetched);
  ASSERT_TRUE(select("FTP"));
  typePort("2200");
  button(8001)->click();
  EXPECT_EQ(sheet->window(), nullptr);
  EXPECT_TRUE(boxTexts().empty());

  const auto sets = devsim.requestsTo("/SetSysCfg.cgi");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].param("Option"), "FTP");
  EXPECT_EQ(sets[0].status, 200);
  ASSERT_EQ(sets[0].body.size(), 104u);
  for (std::size_t i = 0; i < 104; ++i) {
    if (i == 100 || i == 101) continue;
    // The log masks the password field.
    const BYTE want = i >= 52 && i < 68 ? '*' : fetched[i];
    EXPECT_EQ(static_cast<BYTE>(sets[0].body[i]), want) << i;
  }
  EXPECT_EQ(static_cast<BYTE>(sets[0].body[100]) | static_cast<BYTE>(sets[0].body[101]) << 8, 2200);

  ASSERT_TRUE(reopen());
  ASSERT_TRUE(select("FTP"));
  EXPECT_EQ(control<QLineEdit>(PageNumber::Ftp, 1042)->text(), "2200");
}

TEST_F(FtpRoundTrip, AnEmptyPortKeepsThePageAndStopsApply) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("FTP"));
  typePort("");
  EXPECT_FALSE(select("Mail"));
  EXPECT_EQ(selected(), "FTP");
  button(8001)->click();
  EXPECT_NE(sheet->window(), nullptr);
  // Two boxes with the same text, one for each refused action: the switch to Mail and the APPLY
  // click.
  EXPECT_EQ(boxTexts(), (std::vector<QString>{"You should type the port number", "You should type the port number"}));
  EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());
}

TEST_F(FtpRoundTrip, AModelOfNoFamilyGetsNoPageAndOnlyExit) {
  Devsim devsim({"--product-id", "Z12Q"});
  ASSERT_TRUE(open(devsim));
  EXPECT_TRUE(sheet->pages().empty());
  EXPECT_EQ(sheet->activePage(), -1);
  EXPECT_EQ(sheet->window()->findChild<QTreeWidget*>("32494")->topLevelItemCount(), 0);
  EXPECT_NE(button(8000), nullptr);
  EXPECT_EQ(button(8001), nullptr);
  EXPECT_EQ(button(8002), nullptr);
  button(8000)->click();
  EXPECT_EQ(sheet->window(), nullptr);
}

}  // namespace
