/*
 * Finishes APPLY on the local side. Each page record writes its local settings back into the
 * shared state, and the record and snapshot folders are created. Then, depending on the ApplyMarks
 * the stores set, the peripheral list is rebuilt from "PERI" or from the bus devices, and the main
 * window lays out its items again.
 */
#include "sysdlg/sheet/apply_local_steps.h"

#include <QString>
#include <QWidget>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "res/string_table.h"
#include "sysdlg/pages/general/peripheral_rebuild.h"

namespace tavix::sysdlg {
namespace {

constexpr int kPtzControlKey = 8312;

// The PTZ key back in its off state: its first tooltip and its first picture.
void TurnPtzKeyOff(tavix::app::MainWindowPort& mainWindow) {
  mainWindow.SetPtzControlKeyImage(0);
  auto* window = dynamic_cast<QWidget*>(&mainWindow);
  // The port is reached as a QWidget only when it is one; otherwise no key is found and only the
  // picture is reset. The key is looked up by its id written as text, which is the objectName
  // controls carry.
  QWidget* key = window ? window->findChild<QWidget*>(QString::number(kPtzControlKey)) : nullptr;
  // Only the text before the first '$' of the string-table entry is kept; for example, "A$B" gives
  // "A".
  if (key) key->setToolTip(QString::fromUtf8(tavix::res::LoadStringText(kPtzControlKey)).section('$', 0, 0));
}

}  // namespace

void ApplyLocalSteps(KernelObject& app, const std::array<std::unique_ptr<PageRecord>, kPageCount>& records,
                     const ApplyMarks& marks, const SectionSet& sections) {
  for (const auto& record : records)
    if (record) record->applyLocalSettings(app);
  // Both paths are tried in turn, and an empty path is skipped rather than handed to the
  // filesystem.
  for (const std::string& folder : {app.CSettingINI.m_strRecordPath.get(), app.CSettingINI.m_strSnapshotPath.get()}) {
    // An existing folder, or one that cannot be made, is left as it is.
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directory(folder, ignored);
  }
  tavix::app::MainWindowPort* mainWindow = app.lp_MainDialog;
  if (marks.peripheralChanged) {
    RebuildFromPeripheralSection(app.C_ControlD, sections, app.CSettingINI.m_bSelectedChannel);
    if (mainWindow) mainWindow->ChangeItemPositionForDeviceModified();
  }
  if (marks.deviceListChanged) {
    // The PTZ key is turned off only when the bus rebuild reports true, but the relayout below
    // runs whatever the rebuild returned.
    if (RebuildFromBusDevices(app.C_ControlD, sections, IsMultiChannel() != 0) && mainWindow) TurnPtzKeyOff(*mainWindow);
    if (mainWindow) mainWindow->ChangeItemPositionForDeviceModified();
  }
}

}  // namespace tavix::sysdlg
