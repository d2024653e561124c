#include <array>
#include <string>

#include "app/kernel_object.h"
#include "gui/skin_image.h"
#include "gui/vtx_button.h"
#include "mainwnd/panel_key_look.h"
#include "mainwnd/rounded_region.h"
#include "mainwnd/tavix_dlg.h"
#include "ptz/user_level_table.h"

namespace {

constexpr int kLayoutCorner = 15;
constexpr int kPictureSets = 4;
constexpr std::array<const char*, kPictureSets> kSetPrefixes = {"N_VGA", "N_QVGA", "P_VGA", "P_QVGA"};
// The picture set of each column group (the small pictures use the QVGA pictures).
constexpr std::array<int, 6> kGroupSets = {0, 1, 2, 3, 1, 3};
constexpr std::array<const char*, 6> kBackgrounds = {"N_VGA_BG", "N_QVGA_BG", "P_VGA_BG",
                                                     "P_QVGA_BG", "N_QVGA_BG", "P_QVGA_BG"};
constexpr std::array<int, 6> kBackgroundLoadOrder = {4, 1, 0, 5, 3, 2};

constexpr std::size_t kArrowLeft = 54, kArrowUp = 55, kArrowDown = 57, kArrowRight = 58;
constexpr std::size_t kZoomIn = 30, kZoomOut = 31, kFocusIn = 32, kFocusOut = 33;

constexpr WORD kStyleThreePictures = BTNSTYLE_PUSH;
constexpr WORD kPowerStyle = BTNSTYLE_PUSH_HOVER;

std::string bmp(const std::string& name) { return "BMP\\" + name + ".bmp"; }

// The turbo pictures of a key while turbo is on; empty for keys without one.
const char* turboBase(std::size_t d) {
  switch (d) {
    case kArrowLeft: return "LEFT_TURBO";
    case kArrowUp: return "UP_TURBO";
    case kArrowDown: return "DOWN_TURBO";
    case kArrowRight: return "RIGHT_TURBO";
    case kZoomIn: return "2Col_zoom_turbo_in";
    case kZoomOut: return "2Col_zoom_turbo_out";
    case kFocusIn: return "2Col_focus_turbo_in";
    case kFocusOut: return "2Col_focus_turbo_out";
    default: return nullptr;
  }
}

bool isArrow(std::size_t d) { return d == kArrowLeft || d == kArrowUp || d == kArrowDown || d == kArrowRight; }

}  // namespace

BOOL CTavixDlg::LoadBackgroundImages() {
  for (int group : kBackgroundLoadOrder) {
    const auto g = static_cast<std::size_t>(group);
    const std::string base = kBackgrounds[g];
    const std::string status = (group == 0 || group == 2) ? "VGA_Status_Bar" : "StatusBar";
    QImage* targets[] = {&m_hBackground[g], &m_hBackgroundEx[g], &m_hStatusBarBitmap[g]};
    const std::string names[] = {bmp(base), bmp(base + "_EX"), bmp(status)};
    for (int i = 0; i < 3; ++i) {
      *targets[i] = tavix::gui::LoadSkinImage(names[i]);
      if (targets[i]->isNull()) return 0;
    }
  }
  m_hOnlineUserIcon = tavix::gui::LoadSkinImage(bmp("Online_User_ICON"));
  if (m_hOnlineUserIcon.isNull()) return 0;
  m_hAlarmIcon = tavix::gui::LoadSkinImage(bmp("alarm"));
  return m_hAlarmIcon.isNull() ? 0 : 1;
}

void CTavixDlg::loadExpandCollapse(int set) {
  const std::string prefix = kSetPrefixes[static_cast<std::size_t>(set)];
  const std::string up = bmp(prefix + "_PANELUP");
  const std::string down = bmp(prefix + "_PANELDOWN");
  m_btnPanelExpand->LoadButtonBitmap(up, bmp(prefix + "_PANELUP_OVER"), up, BTNSTYLE_HOVER);
  m_btnPanelCollapse->LoadButtonBitmap(down, bmp(prefix + "_PANELDOWN_OVER"), down, BTNSTYLE_HOVER);
}

void CTavixDlg::LoadPanelBitmaps(int set) {
  const DeviceTypeRow& type = panelRow();
  const std::string prefix = kSetPrefixes[static_cast<std::size_t>(set)];
  const bool pal = set >= 2;
  for (std::size_t d = 0; d < kPanelButtonCount; ++d) {
    CVtxButton* button = m_btnPanel[d];
    const PanelButtonDesc& desc = type.buttons[d];
    if (app_.f_TurboMode && turboBase(d)) {
      if (isArrow(d)) {
        const std::string normal = bmp(prefix + "_" + turboBase(d));
        button->LoadButtonBitmap(normal, bmp(prefix + "_" + turboBase(d) + "_OVER"), normal, kStyleThreePictures);
      } else {
        const std::string hover = bmp(std::string(turboBase(d)) + "_a");
        button->LoadButtonBitmap(bmp(turboBase(d)), hover, hover, kStyleThreePictures);
      }
      continue;
    }
    const WORD flags = desc.w_Flags;
    if (!(flags & kPanelFlagReload) && !((flags & kPanelFlagEnabled) && !button->bitmapLoaded())) continue;
    const WORD style = PanelKeyStyle(desc) & 0xFF;
    if (style == kStyleThreePictures) {
      if (flags & kPanelFlagOnePicture) {
        const std::string_view single = PanelKeyPicture(desc, 3 * set + 3);
        button->LoadButtonBitmap(single, single, single, kStyleThreePictures);
      } else {
        const std::string_view hover = PanelKeyPicture(desc, 3 * set + 2);
        button->LoadButtonBitmap(PanelKeyPicture(desc, 3 * set + 1), hover, hover, kStyleThreePictures);
      }
    } else {
      const int first = pal ? 7 : 1;
      const std::array<std::string_view, 4> names = {PanelKeyPicture(desc, first), PanelKeyPicture(desc, first + 1),
                                                     PanelKeyPicture(desc, first + 2),
                                                     PanelKeyPicture(desc, first + 3)};
      button->LoadButtonBitmap(2, names, style);
    }
  }
  loadExpandCollapse(set);
}

BOOL CTavixDlg::LoadSkinBitmaps(WORD layoutIndex, BOOL initial) {
  if (initial) {
    constexpr std::array<const char*, kTitleButtonCount> kTitles = {"Title_Bar_Hide", "Title_Bar_Fullscreen",
                                                                     "Title_Bar_Close"};
    for (std::size_t i = 0; i < kTitles.size(); ++i) {
      const std::string normal = bmp(kTitles[i]);
      m_btnTitle[i]->LoadButtonBitmap(normal, bmp(std::string(kTitles[i]) + "_a"), normal, BTNSTYLE_HOVER);
    }
  }
  const DeviceTypeRow& type = panelRow();
  const int set = app_.CSettingINI.m_dwImageResolution.load() == 0 ? 0 : 1;
  for (std::size_t d = 0; d < kPanelButtonCount; ++d) {
    const PanelButtonDesc& desc = type.buttons[d];
    CVtxButton* button = m_btnPanel[d];
    if (!(desc.w_Flags & kPanelFlagEnabled) || button->bitmapLoaded()) continue;
    const WORD style = PanelKeyStyle(desc) & 0xFF;
    if (style == kStyleThreePictures) {
      const std::string_view hover = PanelKeyPicture(desc, 3 * set + 2);
      button->LoadButtonBitmap(PanelKeyPicture(desc, 3 * set + 1), hover, hover, kStyleThreePictures);
    } else {
      const std::array<std::string_view, 4> names = {PanelKeyPicture(desc, 1), PanelKeyPicture(desc, 2),
                                                     PanelKeyPicture(desc, 3), PanelKeyPicture(desc, 4)};
      button->LoadButtonBitmap(2, names, style);
    }
  }
  if (userLevelEnables(kUserLevelPowerEntry)) {
    m_btnPower->LoadButtonBitmap(bmp("power"), bmp("power_over"), bmp("power_down"), kPowerStyle);
  }
  panelButtons_.LoadImages(app_.b_UserLevelIndex);
  const int group = LayoutGroupOf(layoutIndex);
  loadExpandCollapse(kGroupSets[static_cast<std::size_t>(group)]);
  if (layoutIndex < 6) LoadPanelBitmaps(kGroupSets[static_cast<std::size_t>(group)]);
  return 1;
}

BOOL CTavixDlg::applySkin(int set) {
  if (!skinSwitchesReady_) return 0;
  LoadPanelBitmaps(set);
  layoutPanelControlsNow();
  return 1;
}

void CTavixDlg::placePanelKey(std::size_t index, int group, bool withVisibility) {
  CVtxButton* button = m_btnPanel[index];
  const PanelButtonDesc& desc = panelRow().buttons[index];
  const WORD flags = desc.w_Flags;
  if (!(flags & kPanelFlagPlaced)) {
    if (withVisibility) button->hide();
    return;
  }
  button->setGeometry(PanelKeyRect(desc, group));
  if (!withVisibility) return;
  bool shown = true;
  if (flags & kPanelFlagSupervisor) {
    shown = app_.w_UserLevel.load() == 30;
  } else if (flags & kPanelFlagRanked) {
    const UserLevelRow* level = FindUserLevel(app_.b_UserLevelIndex);
    shown = level && level->rank >= 30;
  }
  button->setVisible(shown);
  button->setEnabled((flags & kPanelFlagEnabled) != 0);
}

void CTavixDlg::layoutPanelControlsNow() {
  const LayoutRow& row = LayoutRowAt(app_.w_LayoutIndex);
  for (int i = 0; i < kTitleButtonCount; ++i) {
    m_btnTitle[static_cast<std::size_t>(i)]->setGeometry(row[32] + i * (row[34] + row[36]), row[33], row[34],
                                                         row[35]);
  }
  panelButtons_.Reposition(app_.w_LayoutIndex);
  m_btnPower->setGeometry(row[22] - row[20], row[23], row[20], row[21]);
  m_btnPanelExpand->setGeometry(row[24], row[25], row[26], row[27]);
  m_btnPanelCollapse->setGeometry(row[28], row[29], row[30], row[31]);
  const int group = LayoutGroupOf(app_.w_LayoutIndex);
  if (m_bPanelExpanded) {
    placeWindow(LayoutRectAt(row, kLayoutWindowExpanded), kLayoutCorner);
    for (std::size_t d = 0; d < kPanelButtonCount; ++d) placePanelKey(d, group, true);
    if (app_.b_MultiChannel) {
      if (auto* key = findChild<CVtxButton*>(QString::number(IDC_PTZ_CONTROL))) key->hide();
    }
  } else {
    placeWindow(LayoutRectAt(row, kLayoutWindowCollapsed), kLayoutCorner);
    for (CVtxButton* key : m_btnPanel) key->hide();
  }
  update();
}
