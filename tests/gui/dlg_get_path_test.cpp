/*
 * Tests the folder picker dialog CDlgGetPath and its two helpers against a temporary tree given as
 * the only drive, plus one network share. The fixture finds the tree and the OK button by object
 * name. Tests expand items so the dialog reads folders only then, choose an item, click OK or
 * reject, and read GetPath. PickFolder is driven through a scripted modal runner, so no dialog
 * waits for a user, and the runner it replaced is put back at the end.
 */
#include "gui/dlg_get_path.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/modal_runner.h"
#include "settings/temp_folder.h"

using tavix::gui::FolderPickerPlaces;
using tavix::gui::NormalizeFolderText;
using tavix::gui::PickFolder;

namespace fs = std::filesystem;
using tavix::test::TempFolder;

namespace {

// A picker whose only drive is a temporary tree: root/ARCHIVE/Day1, root/Archive2007,
// root/empty and a file that must not show.
class FolderPicker : public ::testing::Test {
 protected:
  // The upper-case "ARCHIVE" shows whether the tree normalises what it displays while GetPath
  // keeps the name on disk; notes.txt is a file that must not show; "empty" has no subfolders.
  void SetUp() override {
    fs::create_directories(temp.path() / "ARCHIVE/Day1");
    fs::create_directories(temp.path() / "Archive2007");
    fs::create_directories(temp.path() / "empty");
    tavix::test::writeFile(temp.path() / "notes.txt", "x");
    // The drive's label "ROOT" has no lower case, so the tree shows it as "Root".
    places.drives.push_back({QString::fromStdString(temp.path().string()), "ROOT"});
    // The share sits under the second top-level item, "Network Neighborhood".
    places.network.push_back({"/mnt/share", "share"});
  }

  // The dialog names its tree "1315" and its OK button "1"; if those names change the lookups give
  // null, which the first test asserts against.
  QTreeWidget* tree(CDlgGetPath& dialog) { return dialog.findChild<QTreeWidget*>("1315"); }
  QPushButton* ok(CDlgGetPath& dialog) { return dialog.findChild<QPushButton*>("1"); }
  // Searches direct children only and by the displayed text of column 0, so callers must ask for
  // "Archive", not "ARCHIVE"; null when none matches.
  static QTreeWidgetItem* child(QTreeWidgetItem* item, const QString& text) {
    for (int i = 0; i < item->childCount(); ++i) {
      if (item->child(i)->text(0) == text) return item->child(i);
    }
    return nullptr;
  }

  TempFolder temp;
  FolderPickerPlaces places;
};

}  // namespace

TEST(FolderPickerText, NormalisesOnlyTextsWithoutLowerCase) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // A text changes only when it has no lower-case letter: "WINDOWS" becomes "Windows" and
  // "ARCHIVE2" becomes "Archive2", while "archive" and "Archive2007" stay; "E:" and "/" come out
  // as they went in.
  constexpr Case kCases[] = {{"WINDOWS", "Windows"}, {"E:", "E:"},           {"Archive2007", "Archive2007"},
                             {"archive", "archive"}, {"ARCHIVE2", "Archive2"}, {"/", "/"}};
  for (const auto& c : kCases) EXPECT_EQ(NormalizeFolderText(c.text), c.shown) << c.text;
}

TEST_F(FolderPicker, FillsAFolderOnlyWhenExpandedAndDropsTheButtonOfEmptyOnes) {
  CDlgGetPath dialog(nullptr, places);
  ASSERT_NE(tree(dialog), nullptr);
  ASSERT_EQ(tree(dialog)->topLevelItemCount(), 2);
  QTreeWidgetItem* root = tree(dialog)->topLevelItem(0);
  EXPECT_EQ(root->text(0), "Root");
  EXPECT_EQ(tree(dialog)->topLevelItem(1)->text(0), "Network Neighborhood");
  // Before expansion a folder has no children but still shows its expand button, so it can be
  // opened.
  EXPECT_EQ(root->childCount(), 0);
  EXPECT_EQ(root->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

  root->setExpanded(true);
  // Two folders and "empty"; notes.txt is left out.
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(tree(dialog)->currentItem(), root);
  EXPECT_NE(child(root, "Archive"), nullptr);
  EXPECT_NE(child(root, "Archive2007"), nullptr);
  QTreeWidgetItem* empty = child(root, "empty");
  ASSERT_NE(empty, nullptr);
  empty->setExpanded(true);
  // Expanding finds no subfolder, so the button goes.
  EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  // A folder is read once.
  root->setExpanded(false);
  root->setExpanded(true);
  // Had the folder been read again, the count would be 6.
  EXPECT_EQ(root->childCount(), 3);
}

TEST_F(FolderPicker, ReturnsTheRealNameWithATrailingSlash) {
  CDlgGetPath dialog(nullptr, places);
  dialog.SetPath("/initial");
  QTreeWidgetItem* root = tree(dialog)->topLevelItem(0);
  root->setExpanded(true);
  QTreeWidgetItem* archive = child(root, "Archive");
  archive->setExpanded(true);
  tree(dialog)->setCurrentItem(child(archive, "Day1"));
  // Saves a picture of the dialog only when the variable is set.
  if (qEnvironmentVariableIsSet("TAVIX_SAVE_PICTURES")) dialog.grab().save("/tmp/folder_picker.png");
  ok(dialog)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The result uses the name on disk, "ARCHIVE", not the displayed "Archive", and ends in a slash.
  EXPECT_EQ(dialog.GetPath().toStdString(), (temp.path() / "ARCHIVE/Day1/").string());
}

TEST_F(FolderPicker, OkWithoutSelectionKeepsTheInitialPath) {
  CDlgGetPath dialog(nullptr, places);
  dialog.SetPath("/initial/path");
  ok(dialog)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // With no item chosen, OK gives back the path exactly as SetPath set it, with no slash added.
  EXPECT_EQ(dialog.GetPath(), "/initial/path");
}

TEST_F(FolderPicker, TheNetworkRootDisablesOkAndItsSharesEnableIt) {
  CDlgGetPath dialog(nullptr, places);
  QTreeWidgetItem* network = tree(dialog)->topLevelItem(1);
  tree(dialog)->setCurrentItem(network);
  // The network root is not a folder of its own, so OK cannot accept it.
  EXPECT_FALSE(ok(dialog)->isEnabled());
  network->setExpanded(true);
  ASSERT_EQ(network->childCount(), 1);
  tree(dialog)->setCurrentItem(network->child(0));
  EXPECT_TRUE(ok(dialog)->isEnabled());
  ok(dialog)->click();
  EXPECT_EQ(dialog.GetPath(), "/mnt/share/");
}

TEST_F(FolderPicker, CancelKeepsThePath) {
  CDlgGetPath dialog(nullptr, places);
  dialog.SetPath("/kept");
  tree(dialog)->setCurrentItem(tree(dialog)->topLevelItem(0));
  // Cancelling keeps SetPath's value even though an item was chosen.
  dialog.reject();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.GetPath(), "/kept");
}

TEST(PickFolder, GivesTheChosenFolderOrNothing) {
  auto runner = std::make_shared<tavix::gui::ScriptedModalRunner>();
  auto previous = tavix::gui::setModalRunner(runner);
  // With no handler set, PickFolder gives no path.
  EXPECT_FALSE(PickFolder(nullptr, "/start"));
  // The handler sees the start path already set in the dialog, replaces it and accepts; PickFolder
  // then gives what GetPath holds.
  runner->setHandler([](QDialog& dialog) {
    EXPECT_EQ(static_cast<CDlgGetPath&>(dialog).GetPath(), "/start");
    static_cast<CDlgGetPath&>(dialog).SetPath("/chosen/");
    return static_cast<int>(QDialog::Accepted);
  });
  EXPECT_EQ(PickFolder(nullptr, "/start"), std::filesystem::path("/chosen/"));
  tavix::gui::setModalRunner(previous);
}
