#pragma once

// What every page of the system configuration sheet is made of, and how the sheet uses it.
//
// A page is four parts, registered once by the page's own file:
//   - a value record (a PageRecord), made when the sheet is built and alive as long as the sheet;
//     it starts from the local settings and the page's construction values;
//   - a widget (a ConfigPage), made the first time its tree item is selected; "the page's window
//     exists" means exactly that it was made and the sheet's window has not ended since;
//   - a store: the page's sender, a plain function that compares the record with the snapshot,
//     writes the changed fields into the sections (only through src/sections) and sends them;
//   - the row of kPageRows (sheet/page_rows.h) that names it, which is already there for all 24 pages.
//
// How to add a page (nothing else to edit), in the folder of the tree branch that shows it
// (<area> below: pages/network, pages/dvr, pages/alarm or pages/general; pages/unopened holds the
// pages no family's sheet shows):
//   1. src/sysdlg/<area>/<name>_record.h: `struct <Name>Record : PageRecord { ... };`, constructible from
//      `const KernelObject&` (or by default), holding what the store and the local settings need.
//   2. src/sysdlg/<area>/<name>_page.{h,cpp}: `class <Name>Page : public ConfigPage` with the constructor
//      (<Name>Record&, const PageContext&, QWidget* parent), load(), save() and, when it needs them,
//      leaveCheck() and activate(). Controls carry their id as objectName. Requests go through
//      context.device and nested dialogs through context.sheet.RunModal, never around them.
//   3. src/sysdlg/<area>/<name>_store.cpp: `int Store<Name>(<Name>Record&, StoreContext&)`, the sender.
//   4. In the page's .cpp, at namespace scope:
//        const PageRegistration k<Name>Page{PageNumber::<Name>,
//                                           MakePageParts<<Name>Record, <Name>Page, &Store<Name>>()};
//   5. tests/sysdlg/<area>/<name>_*_test.cpp.
// The sheet then shows the page in the tree of the families that have it, and APPLY calls its store
// in the page's slot of the walk (sheet/apply_walk.h) whenever its window exists. A row without
// registered parts shows an empty frame and its slot is skipped.
// The sheet itself reads some records, which therefore exist already: NetworkRecord (with its store
// StoreNetwork), DdnsRecord and SntpRecord; their pages use them and may add fields. Long exchanges
// draw the sheet's progress bar with WriteProgress (sheet/progress_status.h), from any thread.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/types.h"

struct KernelObject;
class CCgiQuery;
class QDialog;

namespace tavix::sections {
enum class SectionId : BYTE;
}

namespace tavix::sysdlg {

class SectionSet;
struct ConfigSnapshot;

// The 24 pages by their number in the sheet, in the order the sheet builds them.
enum class PageNumber : std::uint8_t {
  Network, Mail, Ftp, Account, Peripheral, General, FilePath, Alarm, H6NPeripheral, Retr, OnlineUser,
  ScheduleRecord, AlarmList, VideoSetting, Sntp, Ddns, Device, Detection, Camera, NetworkBackup, SearchList,
  TimerRecord, Date, RecordSetting,
};
inline constexpr int kPageCount = 24;

constexpr int IndexOf(PageNumber number) { return static_cast<int>(number); }

// A page's values, alive from the sheet's construction to its deletion.
struct PageRecord {
  virtual ~PageRecord() = default;
  // APPLY's local settings: a record writes back what it keeps of the settings object (folders,
  // switches, search-list and backup keys); it runs whether or not the page's window exists, so a
  // record starts from the settings and an untouched page writes back what it read.
  virtual void applyLocalSettings(KernelObject&) const {}
};

// The device the sheet talks to and the user it talks to, as pages and stores see them. The sheet
// gives the real one (requests through the main window's waiting runner, boxes through the
// message-box service); tests give a recording one. Once the sheet has ended, the sheet's device
// does nothing: requests fail, boxes and pauses are skipped.
class SheetDevice {
 public:
  virtual ~SheetDevice() = default;
  // "/SetSysCfg.cgi" with the section's bytes as they stand; 1 when the device answered 200.
  virtual int SendSection(tavix::sections::SectionId section) = 0;
  // "/GetSysCfg.cgi" for the section, into the shared state's bytes (zeroed first); 1 when the
  // device answered with the whole section.
  virtual int FetchSection(tavix::sections::SectionId section) = 0;
  // Any other request of the sheet, 15 s each way, no body; with `reply`, up to `replyCapacity`
  // bytes of the answer. 1 when the device answered 200.
  virtual int SendRequest(BYTE command, const CCgiQuery& query, std::string* reply = nullptr,
                          DWORD replyCapacity = 0) = 0;
  // The request a window's Cancel sends to stop work on the device (the backup's cancel): sent as
  // SendRequest sends it, and also once the sheet has ended on the program's close path.
  virtual int SendCancel(BYTE command, const CCgiQuery& query) { return SendRequest(command, query); }
  // A message box over the sheet: a string-table text, or a text of the page's own.
  virtual void ShowMessage(unsigned stringId) = 0;
  virtual void ShowText(const QString& text) = 0;
  // Waits without taking the user's input (the device settling after a network change).
  virtual void Pause(std::uint32_t ms) = 0;
  // Brings a recorder's channel (0-15) onto the live stream when a slave is current: its
  // front-panel key, or on a multi-channel recorder whose channel bar shows a channel, that channel
  // chosen on the bar.
  virtual void ShowChannel(int channel) = 0;
  // Local work that may take seconds (starting the companion player), run as the requests are:
  // the windows keep painting and the user cannot act meanwhile.
  virtual void RunLocal(const std::function<void()>& work) = 0;
};

// What the sheet offers the pages besides the device.
class SheetControl {
 public:
  virtual ~SheetControl() = default;
  // The Account page locks EXIT, APPLY and REBOOT while a row is edited; both return 1.
  virtual BOOL DisableSheetButtons() = 0;
  virtual BOOL EnableSheetButtons() = 0;
  // Shows another page, as a click on its tree item would; false when the sheet lacks it.
  virtual bool ShowPage(PageNumber number) = 0;
  // Runs a nested dialog of a page through the modal service; the sheet stays alive until it
  // returns, as it does during the device's requests. When the sheet ends meanwhile it closes the
  // dialog; once it has ended the dialog is not run and the result is 0.
  virtual int RunModal(QDialog& dialog) = 0;
  // False once the sheet has ended: a page's handler asks after each wait before it goes on.
  virtual bool Lives() const { return true; }
};

// Everything a page reads when it loads and acts on while it is shown.
struct PageContext {
  KernelObject& app;
  SectionSet& sections;
  const ConfigSnapshot& snapshot;
  SheetDevice& device;
  SheetControl& sheet;
};

// Set by stores for the end of APPLY.
struct ApplyMarks {
  bool deviceListChanged = false;  // "RS485" got new bus devices: the peripheral list is rebuilt
  bool peripheralChanged = false;  // "PERI" changed: the peripheral list is rebuilt from it
};

struct StoreContext {
  const ConfigSnapshot& snapshot;
  SectionSet& sections;
  SheetDevice& device;
  ApplyMarks& marks;
  // The shared state, for the few stores that also change it (the device title, the accounts).
  KernelObject& app;
};

// A page's widget. Everything runs on the GUI thread.
class ConfigPage : public QWidget {
 public:
  explicit ConfigPage(QWidget* parent) : QWidget(parent) {}
  // Once, right after creation: the record and the controls from the sections and the snapshot.
  virtual void load() = 0;
  // The controls into the record.
  virtual void save() = 0;
  // Before the page is left (another item, APPLY): 0 lets it go, else the string id of the message
  // that explains the refusal; the sheet shows it and the page stays.
  virtual unsigned leaveCheck() { return 0; }
  // A leave check's refusal whose message the page showed itself (one naming the field at fault).
  static constexpr unsigned kRefusalShown = ~0u;
  // Each time the page becomes the shown one.
  virtual void activate() {}

  // The page's control with this id.
  template <typename T = QWidget>
  T* control(int id) const {
    return findChild<T*>(QString::number(id));
  }
};

using RecordFactory = std::unique_ptr<PageRecord> (*)(const KernelObject& app);
using PageFactory = ConfigPage* (*)(PageRecord& record, const PageContext& context, QWidget* parent);
// The page's sender; its result as the walk reads it (only the Network store's counts).
using PageStore = int (*)(PageRecord& record, StoreContext& context);

struct PageParts {
  RecordFactory makeRecord = nullptr;
  PageFactory makePage = nullptr;  // null: the page is not built, its item shows an empty frame
  PageStore store = nullptr;       // null: the page sends nothing
};

// The parts of a page from its record and widget types, for a page that sends nothing...
template <typename Record, typename Page>
PageParts MakePageParts() {
  PageParts parts;
  parts.makeRecord = [](const KernelObject& app) -> std::unique_ptr<PageRecord> {
    if constexpr (std::is_constructible_v<Record, const KernelObject&>)
      return std::make_unique<Record>(app);
    else
      return std::make_unique<Record>();
  };
  parts.makePage = [](PageRecord& record, const PageContext& context, QWidget* parent) -> ConfigPage* {
    return new Page(static_cast<Record&>(record), context, parent);
  };
  return parts;
}

// ...and with its store.
template <typename Record, typename Page, int (*Store)(Record&, StoreContext&)>
PageParts MakePageParts() {
  PageParts parts = MakePageParts<Record, Page>();
  parts.store = [](PageRecord& record, StoreContext& context) { return Store(static_cast<Record&>(record), context); };
  return parts;
}

// Registers a page's parts at start-up; one object per page, in the page's own file.
class PageRegistration {
 public:
  PageRegistration(PageNumber number, PageParts parts);
};

// The registered parts; all null for a page not built.
const PageParts& PartsOf(PageNumber number);

}  // namespace tavix::sysdlg
