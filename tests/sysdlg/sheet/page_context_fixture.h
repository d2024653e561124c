#pragma once

#include <gtest/gtest.h>

#include <QDialog>

#include "app/kernel_object.h"
#include "gui/modal_runner.h"
#include "net/scoped_kernel_object.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/page_contract.h"
#include "sysdlg/sheet/recording_device.h"
#include "sysdlg/sheet/section_set.h"

namespace tavix::test {

// What a page needs around it without a sheet: a fresh shared state for a K41R, its sections,
// the snapshot, a recording device and a sheet that lacks every other page.
class PageContextFixture : public ::testing::Test {
 protected:
  struct NoSheet : sysdlg::SheetControl {
    BOOL DisableSheetButtons() override { return 1; }
    BOOL EnableSheetButtons() override { return 1; }
    bool ShowPage(sysdlg::PageNumber) override { return false; }
    // Nested dialogs go to the installed modal runner, as the sheet sends them.
    int RunModal(QDialog& dialog) override { return gui::runModal(dialog); }
  };

  PageContextFixture() {
    app->str_ProductID.set("K41R");
    app->str_FWVersion.set("1046");
  }

  tavix::test::ScopedKernelObject app;
  sysdlg::SectionSet sections{*app};
  sysdlg::ConfigSnapshot snapshot;
  RecordingDevice device;
  NoSheet sheet;
  sysdlg::PageContext context{*app, sections, snapshot, device, sheet};
};

}  // namespace tavix::test
