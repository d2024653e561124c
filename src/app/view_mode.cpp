/*
 * Keeps the view mode and layout index in the shared state of g_lpApp in step with the connected
 * model's family. ResetForFamily picks the starting mode and layout from the video standard and
 * the configured resolution. SetResolution follows each decoded picture's size and re-lays the
 * main window only when the mode differs from the one b_ViewModeApplied records as last applied.
 */
#include "app/view_mode.h"

#include "app/kernel_object.h"
#include "app/main_window_port.h"

using namespace tavix::stream;

namespace {

ViewFamily ConnectedFamily() { return ViewFamilyOf(g_lpApp->str_ProductID.get()); }

}  // namespace

int CViewMode::ResetForFamily() {
  KernelObject& app = *g_lpApp;
  const ViewFamily family = ConnectedFamily();
  if (family == ViewFamily::kOther) return 1;
  const BYTE standard = app.b_VideoSystem;
  const bool knownStandard = standard == 0 || standard == 1;
  // The P20T family skips this branch, so it takes a starting layout even with a standard other
  // than 0 or 1.
  if (family != ViewFamily::kP20T && !knownStandard) {
    if (const auto moved = UnknownStandardLayout(family, app.w_LayoutIndex)) app.w_LayoutIndex = *moved;
    return 1;
  }
  if (const auto start = StartingViewLayout(family, standard, app.CSettingINI.m_dwImageResolution)) {
    app.b_ViewMode = start->viewMode;
    app.b_ViewModeApplied = start->viewMode;
    app.w_LayoutIndex = start->layout;
  }
  return 1;
}

int CViewMode::SetResolution(WORD width, WORD height) {
  m_wWidth = width;
  m_wHeight = height;
  const ViewFamily family = ConnectedFamily();
  if (family == ViewFamily::kOther) return 1;
  KernelObject& app = *g_lpApp;
  if (const auto mode = ViewModeOfSize(family, width, height)) app.b_ViewMode = *mode;
  // Pictures of an unchanged size stop here, so the window is re-laid only on a real change.
  if (app.b_ViewMode == app.b_ViewModeApplied) return 1;
  if (const auto layout = LayoutOfViewMode(family, app.b_ViewMode)) app.w_LayoutIndex = *layout;
  app.b_ViewModeApplied = app.b_ViewMode;
  // The mode is already recorded as applied, so without a window the change is not re-applied
  // later.
  MainWindowPort* const window = app.lp_MainDialog;
  if (!window) return 1;
  if (family == ViewFamily::kRecorder) window->LayoutChannelBar();
  window->ChangeItemPositionForDeviceModified();
  if (HasOwnSkin(family, app.b_ViewMode)) window->ApplyViewModeSkin(app.b_ViewMode);
  return 1;
}

BYTE CViewMode::GetViewMode() const { return g_lpApp->b_ViewMode; }
