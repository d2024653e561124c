#pragma once

#include <QPointer>

#include <array>
#include <memory>
#include <vector>

#include "app/window_boundary.h"
#include "gui/gui_call_queue.h"
#include "sysdlg/sheet/apply_walk.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/page_contract.h"
#include "sysdlg/sheet/page_tree_table.h"
#include "sysdlg/sheet/progress_status.h"
#include "sysdlg/sheet/section_set.h"

class QDialog;
class QTreeWidgetItem;
struct KernelObject;

namespace tavix::sysdlg {

class SheetWindow;

// The system configuration sheet: the pages of the device's family in a tree beside a page frame,
// the banner, the progress bar and the EXIT, APPLY and REBOOT buttons. The object lives from the
// SYSTEM CONFIG press that made it until the main window lets it go; its window ends earlier, with
// EXIT (or Esc), a finished APPLY or the window system's close, and clears f_SystemDialogOpen. A
// release while the sheet waits (a request, a box, a nested dialog) ends the window at once, closes
// the nested dialogs and boxes, and lets nothing more reach the device or the user.
class MySystemDialog : public tavix::app::SystemDialogPort, public SheetControl {
 public:
  // Builds the records, the snapshot and the page list, and opens the window beside `mainWindow`
  // with page 0 shown. Without `device` the sheet talks to the logged-in device.
  MySystemDialog(KernelObject& app, QWidget* mainWindow, std::unique_ptr<SheetDevice> device = {});
  ~MySystemDialog() override;

  void Release() override;

  // The window while it exists, else null.
  QDialog* window() const;
  // True until the window ends or the main window lets the sheet go: every step after a wait asks.
  bool lives() const;
  const std::vector<PageNumber>& pages() const { return pages_; }
  // The page's widget while its window exists, else null.
  ConfigPage* page(PageNumber number) const;
  PageRecord* record(PageNumber number) const;
  const ConfigSnapshot& snapshot() const { return snapshot_; }
  const std::shared_ptr<ProgressStatus>& progress() const { return progress_; }
  // The index in pages() of the shown page, -1 when none.
  int activePage() const { return active_; }

  // Commands of the window.
  void OnClickOK();
  void OnClickApply();
  void OnClickReboot();
  void OnDownloadNotify();
  void OnSntpChanged();
  // Shows the page at this index of pages(), after the shown one agreed to be left.
  bool SetActivePage(int index);

  // SheetControl.
  BOOL DisableSheetButtons() override;
  BOOL EnableSheetButtons() override;
  bool ShowPage(PageNumber number) override;
  int RunModal(QDialog& dialog) override;
  bool Lives() const override { return lives(); }

 private:
  friend class SheetWindow;

  void OnInitDialog(QWidget* mainWindow);
  bool DeactivateCurrentPage();
  void OnTreeSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void RefreshFrameCaption();
  void StepTree(bool forward);
  void SetSheetButtonsEnabled(bool enabled);
  // Ends the window; it is deleted from the event loop unless the object's end deletes it.
  void EndSheet(bool disposeWindow = true);
  void OnWindowClosed();
  WalkPages walkPages() const;
  // While the sheet waits for the device or a nested dialog, a release only ends the window; the
  // object goes once the outermost wait has returned and the call stack has unwound.
  void Enter();
  void Leave();
  template <typename Command>
  void RunCommand(Command command);

  KernelObject& app_;
  SectionSet sections_;
  ConfigSnapshot snapshot_;
  ApplyMarks marks_;
  std::unique_ptr<SheetDevice> link_;
  std::unique_ptr<SheetDevice> device_;  // link_, counted as a wait of the sheet
  PageContext context_;
  std::vector<PageNumber> pages_;
  std::array<std::unique_ptr<PageRecord>, kPageCount> records_;
  std::array<QPointer<ConfigPage>, kPageCount> widgets_;
  std::vector<PageTreeNode> nodes_;
  // The dialogs RunModal runs, the innermost last; they close when the sheet ends.
  std::vector<QPointer<QDialog>> nested_;
  QPointer<SheetWindow> window_;
  QPointer<SheetWindow> endedWindow_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<tavix::gui::GuiCallQueue> calls_;
  std::shared_ptr<ProgressStatus> progress_;
  int active_ = -1;
  bool inSelChanging_ = false;
  int busy_ = 0;
  bool released_ = false;
  bool endRequested_ = false;
};

// The main window's maker of the sheet for the logged-in device.
tavix::app::SystemDialogPort* OpenSystemDialog(KernelObject& app, QWidget* mainWindow);

}  // namespace tavix::sysdlg
