/*
 * Runs the system configuration sheet. It builds a record for every page, makes a page's widget
 * only when that page is first shown, and talks to the device through a CountedDevice wrapper, so
 * each device call, box and nested dialog raises busy_ while it waits. Commands from the window
 * run inside RunCommand, which counts them the same way. busy_, released_ and endRequested_ decide
 * when the window and the object may end: a close or release that arrives during a wait ends the
 * window at once or later, and the object is deleted only once busy_ is back at zero. Each step
 * after a wait checks window_ or lives() again, because the window may have ended meanwhile.
 */
#include "sysdlg/sheet/system_dialog.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <functional>

#include "app/kernel_object.h"
#include "gui/gui_inbox.h"
#include "gui/modal_runner.h"
#include "net/cgi_command_table.h"
#include "sysdlg/pages/network/ddns_record.h"
#include "sysdlg/pages/network/network_record.h"
#include "sysdlg/pages/network/sntp_record.h"
#include "sysdlg/recordings/pending_backup_request.h"
#include "sysdlg/sheet/apply_local_steps.h"
#include "sysdlg/sheet/device_link.h"
#include "sysdlg/sheet/family_pages.h"
#include "sysdlg/sheet/page_frame.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/sheet_window.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

constexpr unsigned kPppoeNeedsDdnsText = 4101;
constexpr unsigned kRebootFailedText = 4064;
constexpr std::uint32_t kNetworkSettleMs = 3000;

// PageNumber values index the per-page arrays directly, so every page number must stay below
// kPageCount.
std::size_t Slot(PageNumber number) { return static_cast<std::size_t>(number); }

// A zero or negative scale falls back to 1, so the layout never collapses.
float DisplayScale(const KernelObject& app) { return app.fl_DisplayScale > 0.0f ? app.fl_DisplayScale : 1.0f; }

// The sheet's device as pages and stores use it: every call is a wait of the sheet, and once the
// sheet has ended nothing more reaches the device or the user.
class CountedDevice : public SheetDevice {
 public:
  // The constructor below wires the three callbacks to the sheet's lives(), Enter() and Leave().
  CountedDevice(SheetDevice& inner, std::function<bool()> live, std::function<void()> enter,
                std::function<void()> leave)
      : inner_(inner), live_(std::move(live)), enter_(std::move(enter)), leave_(std::move(leave)) {}
  int SendSection(ts::SectionId section) override {
    return Counted([&] { return inner_.SendSection(section); });
  }
  int FetchSection(ts::SectionId section) override {
    return Counted([&] { return inner_.FetchSection(section); });
  }
  int SendRequest(BYTE command, const CCgiQuery& query, std::string* reply, DWORD replyCapacity) override {
    return Counted([&] { return inner_.SendRequest(command, query, reply, replyCapacity); });
  }
  // A Cancel the sheet's end makes still reaches the device.
  int SendCancel(BYTE command, const CCgiQuery& query) override {
    // Once the sheet is no longer live, a Cancel skips Counted entirely. It then neither raises
    // busy_ nor runs a Leave() that could end or delete the sheet a second time.
    return live_() ? Counted([&] { return inner_.SendCancel(command, query); }) : inner_.SendCancel(command, query);
  }
  void ShowMessage(unsigned stringId) override {
    // The comma operator gives each void call an int result, so one Counted template serves all
    // calls; the 0 is discarded.
    Counted([&] { return (inner_.ShowMessage(stringId), 0); });
  }
  void ShowText(const QString& text) override {
    Counted([&] { return (inner_.ShowText(text), 0); });
  }
  void Pause(std::uint32_t ms) override {
    Counted([&] { return (inner_.Pause(ms), 0); });
  }
  void ShowChannel(int channel) override {
    Counted([&] { return (inner_.ShowChannel(channel), 0); });
  }
  void RunLocal(const std::function<void()>& work) override {
    Counted([&] { return (inner_.RunLocal(work), 0); });
  }

 private:
  template <typename Call>
  int Counted(Call call) {
    // When the sheet is not live, nothing is sent or shown and 0 is returned. Callers such as
    // OnClickReboot read that 0 as a failed request.
    if (!live_()) return 0;
    enter_();
    const int result = call();
    // Leave() may end the window or schedule the object's deletion, so the result is held in a
    // local and nothing after this line touches the sheet.
    leave_();
    return result;
  }

  SheetDevice& inner_;
  std::function<bool()> live_;
  std::function<void()> enter_;
  std::function<void()> leave_;
};

// Closes the dialogs shown over `root` (boxes, pickers), the innermost first, and then `root`
// itself when it runs or shows. Each dialog's own reject() stops what it runs before it closes.
void CloseDialogsFrom(QDialog& root, bool rootRuns) {
  // Guarded pointers are used because rejecting one dialog can delete others found in the same
  // pass; a deleted dialog reads as null and is skipped.
  QList<QPointer<QDialog>> shown;
  for (QDialog* dialog : root.findChildren<QDialog*>()) shown.append(dialog);
  // findChildren lists each parent before its descendants, so walking the list backwards closes
  // the innermost dialog first.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if (*it && (*it)->isVisible()) (*it)->reject();
  // When rootRuns is set, root is rejected even while hidden, so a dialog RunModal is running
  // still gets its reject.
  if (rootRuns || root.isVisible()) root.reject();
}

}  // namespace

// The members depend on their declaration order: snapshot_ reads sections_, device_ wraps link_,
// and context_ refers to all of them. DeviceLink's lambda reads window_ only when it is called,
// after OnInitDialog has set it.
MySystemDialog::MySystemDialog(KernelObject& app, QWidget* mainWindow, std::unique_ptr<SheetDevice> device)
    : app_(app),
      sections_(app),
      snapshot_(LoadPagesFromConfig(sections_, app)),
      link_(device ? std::move(device)
                   : std::make_unique<DeviceLink>(sections_, [this]() -> QWidget* { return window_; })),
      device_(std::make_unique<CountedDevice>(*link_, [this] { return lives(); }, [this] { Enter(); },
                                              [this] { Leave(); })),
      context_{app_, sections_, snapshot_, *device_, *this},
      calls_(std::make_shared<tavix::gui::GuiCallQueue>()) {
  // Each new sheet resets the global pending backup request to its empty value.
  g_PendingBackupRequest = {};
  pages_ = SheetPagesOf(app_.str_ProductID.get(), app_.C_ControlD.HasSpecialTypeSlave() != 0);
  for (int i = 0; i < kPageCount; ++i) {
    const PageParts& parts = PartsOf(static_cast<PageNumber>(i));
    // A page without makeRecord gets a plain PageRecord, so records_ never holds null and record()
    // can be dereferenced for every page number.
    records_[static_cast<std::size_t>(i)] =
        parts.makeRecord ? parts.makeRecord(app_) : std::make_unique<PageRecord>();
  }
  OnInitDialog(mainWindow);
}

// calls_ is closed before teardown, because the progress callback posts through it and its posted
// calls read window_. f_SystemDialogOpen is cleared here only when the window never ended, since
// EndSheet clears it too.
MySystemDialog::~MySystemDialog() {
  calls_->close();
  if (window_) app_.f_SystemDialogOpen.exchange(0);
  // The pages go with the window, while the records and the context they use still stand.
  for (SheetWindow* window : {window_.data(), endedWindow_.data()}) {
    if (!window) continue;
    // Detaching first means that destroying the window's buttons and pages sends nothing back into
    // this half-destroyed sheet.
    window->detach();
    delete window;
  }
  // Clears the process-wide current progress status that OnInitDialog set, passing this sheet's
  // own status.
  ClearCurrentProgressStatus(progress_.get());
}

void MySystemDialog::OnInitDialog(QWidget* mainWindow) {
  const float scale = DisplayScale(app_);
  const SheetRects rects = ComputeSheetRects(BasePageArea(scale), BaseSheetSize(scale), scale);
  const ts::Family family = sections_.device().family;
  // Every family except kFamilyOther gets APPLY; only the K47R and P20T families get REBOOT.
  const bool apply = family != ts::kFamilyOther;
  const bool reboot = family == ts::kFamilyK47R || family == ts::kFamilyP20T;
  window_ = new SheetWindow(*this, mainWindow, rects, BannerTextOf(app_.str_ProductID.get()), apply, reboot);

  std::vector<std::string_view> captions;
  for (PageNumber page : pages_) captions.push_back(RowOf(page).caption);
  // Each node's parent must be an index earlier in nodes_, because the loop looks the parent up in
  // items, which holds only the items already made.
  nodes_ = FillPageTree(PageTableOf(app_.str_ProductID.get()), captions);
  std::vector<QTreeWidgetItem*> items;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const PageTreeNode& node = nodes_[i];
    auto* item = node.parent < 0 ? new QTreeWidgetItem(window_->tree())
                                 : new QTreeWidgetItem(items[static_cast<std::size_t>(node.parent)]);
    item->setText(0, QString::fromStdString(node.text));
    // The item stores its node index, and the handlers map it back through nodes_ to a page index;
    // a node whose page is negative shows no page.
    item->setData(0, Qt::UserRole, static_cast<int>(i));
    items.push_back(item);
  }
  QObject::connect(window_->tree(), &QTreeWidget::currentItemChanged, window_,
                   [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                     // While inSelChanging_ is set, selection changes the sheet makes itself are
                     // ignored, so they do not re-enter OnTreeSelChanged.
                     if (!inSelChanging_) RunCommand([&] { OnTreeSelChanged(current, previous); });
                   });

  // The first page is shown before the window is placed; SetActivePage also selects that page's
  // tree row.
  if (!pages_.empty()) SetActivePage(0);

  // The callback only posts to the GUI queue, and the posted call checks window_ because the sheet
  // may have ended by the time it runs. When wholeSheet is set the whole window repaints;
  // otherwise only the bar's rectangle does.
  progress_ = std::make_shared<ProgressStatus>([calls = calls_, this](bool wholeSheet) {
    calls->post([this, wholeSheet] {
      if (!window_) return;
      if (wholeSheet)
        window_->update();
      else
        window_->update(window_->rects().progressBar.rect());
    });
  });
  progress_->Start();
  SetCurrentProgressStatus(progress_);

  // Without a main window or screen, a 1024x768 work area is assumed, and the main window counts
  // as a zero-size box at its top-left corner.
  const QRect work = mainWindow && mainWindow->screen() ? mainWindow->screen()->availableGeometry()
                                                        : QRect(0, 0, 1024, 768);
  const QRect main = mainWindow ? mainWindow->frameGeometry() : QRect(work.topLeft(), QSize(0, 0));
  // PlaceSheet gives the sheet's position, and may also give a new position for the main window,
  // which is applied only when it asks for the move.
  const SheetPlacement place = PlaceSheet(main, window_->frameGeometry().size(), work);
  if (mainWindow && place.mainWindowMoves) mainWindow->move(place.mainWindow);
  window_->move(place.sheet);
  window_->show();
}

void MySystemDialog::OnTreeSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  inSelChanging_ = true;
  // A null current item becomes node -1 and page -1, which only deactivates the shown page.
  const int node = current ? current->data(0, Qt::UserRole).toInt() : -1;
  const int page = node >= 0 ? nodes_[static_cast<std::size_t>(node)].page : -1;
  // The page index is checked against the sheet's pages, not the tree's items.
  const bool moved =
      page >= 0 && page < static_cast<int>(pages_.size()) ? SetActivePage(page) : DeactivateCurrentPage();
  // The page's request or box may have waited while the sheet ended.
  if (window_) {
    QTreeWidget* tree = window_->tree();
    // When the shown page refused to be left, the previous row is selected again; inSelChanging_
    // is still set, so this does not re-enter.
    if (!moved && previous) {
      tree->setCurrentItem(previous);
      // A mouse press selects its item once this handler has returned: the refused item must not
      // stay highlighted over the page that stays.
      QMetaObject::invokeMethod(
          tree, [tree] { if (QTreeWidgetItem* item = tree->currentItem()) tree->setCurrentItem(item); },
          Qt::QueuedConnection);
    }
    tree->setFocus();
  }
  inSelChanging_ = false;
  // The caption follows whichever row is current now: the new one, or the restored one.
  RefreshFrameCaption();
}

QDialog* MySystemDialog::window() const { return window_; }

bool MySystemDialog::lives() const { return window_ && !released_; }

// widgets_ holds guarded pointers, so a page widget deleted with its window reads as null.
ConfigPage* MySystemDialog::page(PageNumber number) const { return window_ ? widgets_[Slot(number)] : nullptr; }

PageRecord* MySystemDialog::record(PageNumber number) const { return records_[Slot(number)].get(); }

// With no wait under way, the object is deleted at once. Otherwise released_ makes lives() false,
// so every counted call returns at once, and the window ends without deleteLater; the destructor
// deletes it through endedWindow_.
void MySystemDialog::Release() {
  if (busy_ == 0) {
    delete this;
    return;
  }
  released_ = true;
  // The window goes with the object: something waiting may still be on a page's call stack.
  EndSheet(false);
}

void MySystemDialog::Enter() { ++busy_; }

void MySystemDialog::Leave() {
  // Only the outermost Leave acts. Nested waits, such as a box shown during a request, each raise
  // busy_, and only the return to zero goes on.
  if (--busy_ > 0) return;
  if (released_) {
    // Deleted from the event loop, once whatever waited has returned.
    tavix::gui::postToGuiThread([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.lock() && busy_ == 0) delete this;
    });
    return;
  }
  // A window close that arrived during the wait is carried out now.
  if (endRequested_) EndSheet();
}

// Counts the command as a wait, so a release or close that happens during it is put off until it
// returns.
template <typename Command>
void MySystemDialog::RunCommand(Command command) {
  Enter();
  command();
  Leave();
}

int MySystemDialog::RunModal(QDialog& dialog) {
  // Once the sheet has ended, no dialog runs and the result is Rejected.
  if (!lives()) return QDialog::Rejected;
  Enter();
  // The dialog is recorded so EndSheet can reject it if the sheet ends while it runs; it is
  // removed again after runModal returns.
  nested_.emplace_back(&dialog);
  const int result = tavix::gui::runModal(dialog);
  std::erase(nested_, QPointer<QDialog>(&dialog));
  Leave();
  return result;
}

bool MySystemDialog::DeactivateCurrentPage() {
  if (!window_ || active_ < 0) return true;
  ConfigPage* shown = widgets_[Slot(pages_[static_cast<std::size_t>(active_)])];
  // No page, or a hidden one, has nothing to refuse.
  if (!shown || !shown->isVisible()) return true;
  // A nonzero leaveCheck result refuses the move. kRefusalShown means the page has already told
  // the user; any other value is a string id, shown here.
  if (const unsigned refusal = shown->leaveCheck()) {
    if (refusal != ConfigPage::kRefusalShown) device_->ShowMessage(refusal);
    return false;
  }
  shown->hide();
  return true;
}

bool MySystemDialog::SetActivePage(int index) {
  if (!window_ || index < 0 || index >= static_cast<int>(pages_.size())) return false;
  const PageNumber number = pages_[static_cast<std::size_t>(index)];
  ConfigPage* target = widgets_[Slot(number)];
  // Selecting the page that is already shown skips straight to syncing the tree.
  if (index != active_ || !target || !target->isVisible()) {
    // window_ is checked again because leaveCheck may have shown a box and waited while the sheet
    // ended.
    if (!DeactivateCurrentPage() || !window_) return false;
    if (!target) {
      const PageParts& parts = PartsOf(number);
      if (parts.makePage) {
        // A page widget is made only the first time its page is shown, from its record and the
        // shared context, and then kept. Without makePage, target stays null and only active_
        // changes.
        target = parts.makePage(*records_[Slot(number)], context_, window_);
        target->setGeometry(window_->pageRect());
        widgets_[Slot(number)] = target;
        target->load();
        // The page's first request may have waited while the sheet ended.
        if (!window_) return false;
      }
    }
    active_ = index;
    if (target) {
      target->show();
      target->activate();
      if (!window_) return false;
    }
  }
  if (!inSelChanging_) {
    inSelChanging_ = true;
    // Every node that points at this page is selected in turn, so the last one stays current; its
    // parent is expanded so the row is visible.
    for (std::size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].page == index) {
        QTreeWidgetItem* item = nullptr;
        // Rows are found by their stored node index, not by their position in the tree.
        for (QTreeWidgetItemIterator it(window_->tree()); *it; ++it)
          if ((*it)->data(0, Qt::UserRole).toInt() == static_cast<int>(i)) item = *it;
        if (item) {
          if (item->parent()) item->parent()->setExpanded(true);
          window_->tree()->setCurrentItem(item);
        }
      }
    inSelChanging_ = false;
    RefreshFrameCaption();
  }
  return true;
}

void MySystemDialog::RefreshFrameCaption() {
  if (!window_) return;
  QTreeWidgetItem* item = window_->tree()->currentItem();
  if (!item) return;
  const PageTreeNode& node = nodes_[static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt())];
  // A node's non-empty frameTitle overrides the row's text in the caption.
  const QString title = node.frameTitle.empty() ? item->text(0) : QString::fromStdString(node.frameTitle);
  // The previous page's message text is cleared along with the caption change.
  window_->frame()->SetMessageText({});
  window_->frame()->SetCaptionText(title);
}

void MySystemDialog::StepTree(bool forward) {
  if (!window_) return;
  QTreeWidgetItem* item = window_->tree()->currentItem();
  if (!item) return;
  const int current = item->data(0, Qt::UserRole).toInt();
  // Selecting the found row goes through currentItemChanged, so the page switch and any refusal
  // run as they do for a click. If no row holds the index, nothing changes.
  const int next = forward ? NextTreeItem(nodes_, current) : PreviousTreeItem(nodes_, current);
  for (QTreeWidgetItemIterator it(window_->tree()); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toInt() == next) {
      if ((*it)->parent()) (*it)->parent()->setExpanded(true);
      window_->tree()->setCurrentItem(*it);
      return;
    }
}

bool MySystemDialog::ShowPage(PageNumber number) {
  // Returns false for a page that is not in this family's list.
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == number) return SetActivePage(static_cast<int>(i));
  return false;
}

void MySystemDialog::SetSheetButtonsEnabled(bool enabled) {
  if (!window_) return;
  // Buttons that were never made, APPLY or REBOOT, are skipped.
  for (int id : {8000, 8001, 8002})
    if (QPushButton* button = window_->button(id)) button->setEnabled(enabled);
}

BOOL MySystemDialog::DisableSheetButtons() {
  SetSheetButtonsEnabled(false);
  // Reports 1 whether or not the window still exists.
  return 1;
}

BOOL MySystemDialog::EnableSheetButtons() {
  SetSheetButtonsEnabled(true);
  return 1;
}

// Returns at once when the window has already ended, so a second call does nothing.
void MySystemDialog::EndSheet(bool disposeWindow) {
  if (!window_) return;
  // The nested dialogs close first, the innermost first, each stopping what it runs; the boxes over
  // the window after them.
  const std::vector<QPointer<QDialog>> nested = nested_;
  for (auto it = nested.rbegin(); it != nested.rend(); ++it)
    if (*it) CloseDialogsFrom(**it, true);
  QList<QPointer<QDialog>> boxes;
  for (QDialog* box : window_->findChildren<QDialog*>()) boxes.append(box);
  for (const QPointer<QDialog>& box : boxes)
    if (box) CloseDialogsFrom(*box, false);
  progress_->Close();
  // From here window_ is null, so lives() is false and page() returns null. The destructor still
  // reaches an undisposed window through endedWindow_.
  endedWindow_ = window_;
  window_ = nullptr;
  endedWindow_->detach();
  endedWindow_->hide();
  // deleteLater puts deletion off to the event loop, because this can run beneath the window's own
  // closeEvent through OnWindowClosed.
  if (disposeWindow) endedWindow_->deleteLater();
  app_.f_SystemDialogOpen.exchange(0);
}

void MySystemDialog::OnWindowClosed() {
  // A close while a request waits ends the window when the request returns.
  if (busy_ > 0)
    endRequested_ = true;
  else
    EndSheet();
}

// Through the window's close, which ends a page's wait for another copy under way and is carried out
// once the page's call has returned: the window never ends under a page's own call.
void MySystemDialog::OnClickOK() {
  if (window_) window_->close();
}

WalkPages MySystemDialog::walkPages() const {
  // Has one entry for every page number, including pages this family does not show; page(number)
  // is null for a page never made, or after the window has ended.
  WalkPages walk;
  for (int i = 0; i < kPageCount; ++i) {
    const auto number = static_cast<PageNumber>(i);
    walk[Slot(number)] = {records_[Slot(number)].get(), page(number), PartsOf(number).store};
  }
  return walk;
}

void MySystemDialog::OnClickApply() {
  RunCommand([this] {
    if (!window_) return;
    // The shown page must agree to be left before anything is saved; a refusal stops APPLY with
    // the sheet still open.
    if (active_ >= 0) {
      if (ConfigPage* shown = widgets_[Slot(pages_[static_cast<std::size_t>(active_)])];
          shown && shown->isVisible()) {
        if (const unsigned refusal = shown->leaveCheck()) {
          if (refusal != ConfigPage::kRefusalShown) device_->ShowMessage(refusal);
          return;
        }
      }
    }
    // Only the network and DDNS pages, and only those whose widgets exist, are saved before the
    // PPPoE check, which reads their records.
    for (PageNumber number : {PageNumber::Network, PageNumber::Ddns})
      if (ConfigPage* shown = page(number)) shown->save();
    // A record is passed only when its page was made; otherwise PppoeRuleAllows gets null.
    const auto* network = page(PageNumber::Network) ? dynamic_cast<NetworkRecord*>(record(PageNumber::Network)) : nullptr;
    const auto* ddns = page(PageNumber::Ddns) ? dynamic_cast<DdnsRecord*>(record(PageNumber::Ddns)) : nullptr;
    if (!PppoeRuleAllows(network, ddns, sections_)) {
      device_->ShowMessage(kPppoeNeedsDdnsText);
      return;
    }
    // marks_ is reset, so each APPLY starts without the marks of an earlier attempt.
    marks_ = {};
    StoreContext store{snapshot_, sections_, *device_, marks_, app_};
    // A nonzero result leads to the pause below. The walk is given lives() so it can stop once the
    // sheet ends.
    const int networkSent =
        RunApplySlots(walkPages(), sections_.device().family, store, nullptr, [this] { return lives(); });
    // Once the sheet has been let go, the walk ends with the request that was under way.
    if (!lives()) return;
    // Pause goes through the counted device, so it is skipped too once the sheet is no longer
    // live.
    if (networkSent) device_->Pause(kNetworkSettleMs);
    if (!lives()) return;
    ApplyLocalSteps(app_, records_, marks_, sections_);
    // Only a walk that reaches this line closes the sheet; a refusal or the PPPoE rule returns
    // with it still open.
    EndSheet();
  });
}

void MySystemDialog::OnClickReboot() {
  RunCommand([this] {
    // A zero result shows the failure text. That includes the 0 the counted device returns after
    // the sheet ended, in which case the message is dropped as well.
    if (!device_->SendRequest(tavix::net::kCgiReboot, SessionQuery(tavix::net::kCgiReboot)))
      device_->ShowMessage(kRebootFailedText);
  });
}

// Does nothing, since ShowPage returns false, when this family has no backup page.
void MySystemDialog::OnDownloadNotify() { ShowPage(PageNumber::NetworkBackup); }

tavix::app::SystemDialogPort* OpenSystemDialog(KernelObject& app, QWidget* mainWindow) {
  // The object deletes itself in Release() or Leave(), so it is ended through Release().
  return new MySystemDialog(app, mainWindow);
}

void MySystemDialog::OnSntpChanged() {
  RunCommand([this] {
    ConfigPage* shown = page(PageNumber::Sntp);
    // The SNTP page is saved only if it was made; otherwise SyncSntpSection gets a null record.
    if (shown) shown->save();
    const auto* sntp = shown ? dynamic_cast<SntpRecord*>(record(PageNumber::Sntp)) : nullptr;
    SyncSntpSection(sntp, snapshot_, sections_, *device_);
  });
}

}  // namespace tavix::sysdlg
