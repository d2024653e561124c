// Every page of every family fits the area the sheet gives it, on the run's display, with no control
// drawn smaller than it needs (CTest runs these again as a user at 1.25 runs the program). With
// TAVIX_REVIEW_DIR set the sheets are kept there as pictures.
//
// The suite runs offscreen, whose fonts measure a little differently from an X server's: a page
// must fit with a few pixels to spare each way, so the same page still fits on the user's screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <string>
#include <vector>

#include "burn/cd_writer.h"
#include "settings/ini_settings.h"
#include "sysdlg/sheet/control_fit.h"
#include "sysdlg/sheet/nested_dialogs.h"
#include "sysdlg/sheet/page_context_fixture.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/sheet_fixture.h"
#include "sysdlg/sheet/sheet_window.h"
#include "support_qt/program_display_scale.h"

using tavix::testsupport::Devsim;
using namespace tavix::sysdlg;

namespace {

// What the page's minimum size must leave free of the page area, each way.
constexpr int kFontSpare = 6;

void Keep(QWidget& window, const QString& name) {
  const QString folder = qEnvironmentVariable("TAVIX_REVIEW_DIR");
  if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(name + ".png"), "PNG");
}

class PagesFit : public ::testing::Test, protected tavix::test::SheetFixture {
 protected:
  // Opens every page of the model's sheet and checks it.
  void checkModel(const char* model) {
    Devsim devsim({"--model", model});
    tavix::test::TakeProgramDisplayScale();
    const QString display = tavix::test::DisplayName(app->fl_DisplayScale);
    const std::string where = std::string(model) + " at " + display.toStdString();
    ASSERT_TRUE(logIn(devsim)) << where;
    ASSERT_TRUE(reopen()) << where;
    auto* window = static_cast<SheetWindow*>(sheet->window());
    window->show();
    const QSize area = window->pageRect().size();
    QTreeWidget* tree = window->findChild<QTreeWidget*>("32494");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      const QString caption = (*it)->text(0);
      ASSERT_TRUE(select(caption)) << where;
      if (sheet->activePage() < 0) continue;  // a group's item without a page of its own
      const PageNumber number = sheet->pages()[static_cast<std::size_t>(sheet->activePage())];
      ConfigPage* page = sheet->page(number);
      ASSERT_NE(page, nullptr) << where << " " << caption.toStdString();
      const QSize needed = page->minimumSizeHint();
      const std::string name = where + " " + caption.toStdString();
      EXPECT_LE(needed.width() + kFontSpare, area.width()) << name;
      EXPECT_LE(needed.height() + kFontSpare, area.height()) << name;
      for (const std::string& control : tavix::test::CrushedControls(*page)) ADD_FAILURE() << name << ": " << control;
      Keep(*window, QStringLiteral("%1_%2_%3").arg(model, QString::number(RowOf(number).templateId), display));
    }
  }

};

TEST_F(PagesFit, EveryPageFitsItsAreaWithEveryControlWhole) {
  for (const char* model : {"K41R", "K47R", "P20T", "H61N"}) {
    checkModel(model);
    sheet.reset();
  }
}

class DialogsFit : public tavix::test::PageContextFixture {};

TEST_F(DialogsFit, EveryNestedDialogOpensWithEveryControlWhole) {
  tavix::test::RecordingDevice logDevice;
  CCDWriter writer;
  CIniSettings settings;
  tavix::test::TakeProgramDisplayScale();
  const QString display = tavix::test::DisplayName(app->fl_DisplayScale);
  for (const tavix::test::DialogCase& c : tavix::test::NestedDialogs(logDevice, writer, settings)) {
    const std::string name = std::string(c.name) + " at " + display.toStdString();
    std::unique_ptr<QDialog> dialog = c.make(*app);
    dialog->show();
    const QSize needed = dialog->minimumSizeHint();
    EXPECT_LE(needed.width(), dialog->width()) << name;
    EXPECT_LE(needed.height(), dialog->height()) << name;
    for (const std::string& control : tavix::test::CrushedControls(*dialog)) ADD_FAILURE() << name << ": " << control;
    Keep(*dialog, QStringLiteral("dialog_%1_%2").arg(QString::fromLatin1(c.name).replace(' ', '_'), display));
  }
}

}  // namespace
