/*
 * Loads the main dialog's skin pictures and lays out its buttons. LoadBackgroundImages fills the
 * per-group background, expanded background and status-bar images plus two status icons, and stops
 * at the first picture that fails. LoadSkinBitmaps gives the title, panel, power and tool buttons
 * their pictures. LoadPanelBitmaps reloads panel keys for a picture set, using turbo pictures for
 * the arrow and zoom/focus keys while turbo mode is on. layoutPanelControlsNow positions buttons
 * and the window from the current layout row, and placePanelKey places one key with its user-level
 * visibility.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "gui/skin_image.h"
#include "gui/vtx_button.h"
#include "mainwnd/rounded_region.h"
#include "mainwnd/tavix_dlg.h"
#include "ptz/user_level_table.h"
#include "skin/skin_names.h"

using tavix::mainwnd::IDC_PTZ_CONTROL;
using tavix::mainwnd::kLayoutCorner;
using tavix::mainwnd::kTitleButtonCount;
using tavix::mainwnd::kUserLevelPowerEntry;
using tavix::mainwnd::LayoutRectAt;
using tavix::mainwnd::LayoutRowAt;
using tavix::ptz::DeviceTypeRow;
using tavix::ptz::FindUserLevel;
using tavix::ptz::kPanelButtonCount;
using tavix::ptz::kPanelPicturesPerGroup;
using tavix::ptz::PanelKeyEnabled;
using tavix::ptz::PanelKeyRect;
using tavix::ptz::PanelKeyVisible;
using tavix::ptz::PanelRect;
using tavix::ptz::PANELSTYLE_THREE_PICTURES;
using tavix::ptz::UserLevelRow;
using tavix::skin::BackgroundPictures;
using tavix::skin::HoverPictures;
using tavix::skin::kAlarmIconPicture;
using tavix::skin::kBackgroundLoadOrder;
using tavix::skin::kBackgroundPictures;
using tavix::skin::kLayoutColumnGroupCount;
using tavix::skin::kOnlineUserIconPicture;
using tavix::skin::kPanelDownPictures;
using tavix::skin::kPanelSetOfColumnGroup;
using tavix::skin::kPanelUpPictures;
using tavix::skin::kPowerPictures;
using tavix::skin::kTitleBarPictures;
using tavix::skin::kTurboArrowKeys;
using tavix::skin::kTurboArrowPictures;
using tavix::skin::kTurboZoomFocusKeys;
using tavix::skin::kTurboZoomFocusPictures;
using tavix::skin::LAYOUT_COLLAPSED_RECT;
using tavix::skin::LAYOUT_EXPANDED_RECT;
using tavix::skin::LayoutColumnGroup;
using tavix::skin::LayoutTableRow;

namespace {

// Picture slots of a numbered-picture key: NTSC sets read the first four, PAL sets
// the four from slot 6.
constexpr std::size_t kNumberedNtscSlot = 0;
// Panel sets numbered from kPalSetFirst up use the PAL slots. Since changeItemPositionNow adds 2
// for a nonzero video mode, sets 2 and 3 are the PAL ones.
constexpr std::size_t kNumberedPalSlot = 6;
constexpr std::size_t kPalSetFirst = 2;

// Returns the position of d in a four-key list, or nullopt when d is not a turbo key of that list.
std::optional<std::size_t> indexIn(const std::array<std::size_t, 4>& keys, std::size_t d) {
  const auto it = std::find(keys.begin(), keys.end(), d);
  if (it == keys.end()) return std::nullopt;
  return static_cast<std::size_t>(it - keys.begin());
}

// Each set owns kPanelPicturesPerGroup name slots starting at set * kPanelPicturesPerGroup. In
// one-picture mode, slot base+2 serves all three states; otherwise slot base is the normal picture
// and slot base+1 serves both hover and pressed.
void loadThreePictures(CVtxButton& button, const PanelButtonDesc& desc, std::size_t set, bool onePicture) {
  const std::size_t base = set * kPanelPicturesPerGroup;
  if (onePicture) {
    const std::string_view single = desc.lpsz_Pictures[base + 2];
    button.LoadButtonBitmap(single, single, single, PANELSTYLE_THREE_PICTURES);
  } else {
    const std::string_view hover = desc.lpsz_Pictures[base + 1];
    button.LoadButtonBitmap(desc.lpsz_Pictures[base], hover, hover, PANELSTYLE_THREE_PICTURES);
  }
}

void loadNumbered(CVtxButton& button, const PanelButtonDesc& desc, std::size_t firstSlot) {
  // Reads four consecutive names from firstSlot and passes only the low byte of the style on.
  const std::span<const std::string_view> names(desc.lpsz_Pictures.data() + firstSlot, 4);
  button.LoadButtonBitmap(2, names, static_cast<WORD>(desc.w_Style & 0xFF));
}

}  // namespace

// Groups load in kBackgroundLoadOrder order. The first null image returns 0 and leaves the
// pictures already loaded in place; 1 is returned only when every picture, including both icons,
// has loaded.
BOOL CTavixDlg::LoadBackgroundImages() {
  for (std::size_t group : kBackgroundLoadOrder) {
    const BackgroundPictures& names = kBackgroundPictures[group];
    const std::array<std::pair<QImage*, std::string_view>, 3> loads = {{{&m_hBackground[group], names.background},
                                                                         {&m_hBackgroundEx[group], names.backgroundEx},
                                                                         {&m_hStatusBarBitmap[group], names.statusBar}}};
    for (const auto& [target, name] : loads) {
      *target = tavix::gui::LoadSkinImage(name);
      if (target->isNull()) return 0;
    }
  }
  m_hOnlineUserIcon = tavix::gui::LoadSkinImage(kOnlineUserIconPicture);
  if (m_hOnlineUserIcon.isNull()) return 0;
  m_hAlarmIcon = tavix::gui::LoadSkinImage(kAlarmIconPicture);
  return m_hAlarmIcon.isNull() ? 0 : 1;
}

void CTavixDlg::loadExpandCollapse(std::size_t set) {
  const HoverPictures& up = kPanelUpPictures[set];
  const HoverPictures& down = kPanelDownPictures[set];
  // The pressed state reuses the normal picture, so only hover changes the look.
  m_btnPanelExpand->LoadButtonBitmap(up.normal, up.hover, up.normal, BTNSTYLE_HOVER);
  m_btnPanelCollapse->LoadButtonBitmap(down.normal, down.hover, down.normal, BTNSTYLE_HOVER);
}

// While turbo mode is on, arrow and zoom/focus keys always get turbo pictures and skip the rest.
// Other keys reload only if flagged PANELFLAG_RELOAD, or if enabled and not yet holding a bitmap,
// so an enabled key without the reload flag keeps the pictures from its first load.
void CTavixDlg::LoadPanelBitmaps(std::size_t set) {
  const DeviceTypeRow& type = panelRow();
  for (std::size_t d = 0; d < kPanelButtonCount; ++d) {
    CVtxButton& button = *m_btnPanel[d];
    const PanelButtonDesc& desc = type.buttons[d];
    if (app_.f_TurboMode) {
      if (const auto arrow = indexIn(kTurboArrowKeys, d)) {
        // Arrow pictures depend on the set; zoom/focus turbo pictures are the same for every set.
        const HoverPictures& turbo = kTurboArrowPictures[set][*arrow];
        button.LoadButtonBitmap(turbo.normal, turbo.hover, turbo.hover, PANELSTYLE_THREE_PICTURES);
        continue;
      }
      if (const auto lens = indexIn(kTurboZoomFocusKeys, d)) {
        const HoverPictures& turbo = kTurboZoomFocusPictures[*lens];
        button.LoadButtonBitmap(turbo.normal, turbo.hover, turbo.hover, PANELSTYLE_THREE_PICTURES);
        continue;
      }
    }
    const WORD flags = desc.w_Flags;
    const bool reload = (flags & PANELFLAG_RELOAD) || ((flags & PANELFLAG_ENABLED) && !button.bitmapLoaded());
    if (!reload) continue;
    if ((desc.w_Style & 0xFF) == PANELSTYLE_THREE_PICTURES) {
      loadThreePictures(button, desc, set, flags & PANELFLAG_ONEPICTURE);
    } else {
      // Numbered keys do not use the set's own slots; only NTSC versus PAL matters, so sets 2 and
      // 3 both read from slot 6.
      loadNumbered(button, desc, set >= kPalSetFirst ? kNumberedPalSlot : kNumberedNtscSlot);
    }
  }
  // The expand/collapse buttons are reloaded on every call, whatever the key flags.
  loadExpandCollapse(set);
}

// Switches only the turbo keys between turbo pictures and their normal two-picture form. The
// normal form ignores PANELFLAG_ONEPICTURE, unlike LoadPanelBitmaps.
void CTavixDlg::loadTurboKeys(std::size_t set) {
  const DeviceTypeRow& type = panelRow();
  for (std::size_t i = 0; i < kTurboArrowKeys.size(); ++i) {
    const std::size_t d = kTurboArrowKeys[i];
    if (app_.f_TurboMode) {
      const HoverPictures& turbo = kTurboArrowPictures[set][i];
      m_btnPanel[d]->LoadButtonBitmap(turbo.normal, turbo.hover, turbo.hover, PANELSTYLE_THREE_PICTURES);
    } else {
      loadThreePictures(*m_btnPanel[d], type.buttons[d], set, false);
    }
  }
  for (std::size_t i = 0; i < kTurboZoomFocusKeys.size(); ++i) {
    const std::size_t d = kTurboZoomFocusKeys[i];
    if (app_.f_TurboMode) {
      const HoverPictures& turbo = kTurboZoomFocusPictures[i];
      m_btnPanel[d]->LoadButtonBitmap(turbo.normal, turbo.hover, turbo.hover, PANELSTYLE_THREE_PICTURES);
    } else {
      loadThreePictures(*m_btnPanel[d], type.buttons[d], set, false);
    }
  }
}

// Title pictures load only when initial is set. Panel keys then use set 0 or 1 from the resolution
// alone, and only enabled keys without a bitmap are loaded; numbered keys always read the NTSC
// slots here. The result is always 1.
BOOL CTavixDlg::LoadSkinBitmaps(WORD layoutIndex, BOOL initial) {
  if (initial) {
    for (std::size_t i = 0; i < m_btnTitle.size(); ++i) {
      const HoverPictures& title = kTitleBarPictures[i];
      m_btnTitle[i]->LoadButtonBitmap(title.normal, title.hover, title.normal, BTNSTYLE_HOVER);
    }
  }
  const DeviceTypeRow& type = panelRow();
  const std::size_t set = app_.CSettingINI.m_dwImageResolution.load() == 0 ? 0 : 1;
  for (std::size_t d = 0; d < kPanelButtonCount; ++d) {
    const PanelButtonDesc& desc = type.buttons[d];
    CVtxButton& button = *m_btnPanel[d];
    if (!(desc.w_Flags & PANELFLAG_ENABLED) || button.bitmapLoaded()) continue;
    if ((desc.w_Style & 0xFF) == PANELSTYLE_THREE_PICTURES) {
      // Normal, hover and hover again.
      loadThreePictures(button, desc, set, false);
    } else {
      loadNumbered(button, desc, kNumberedNtscSlot);
    }
  }
  // The power button gets pictures only if the user level enables its entry.
  if (userLevelEnables(kUserLevelPowerEntry)) {
    m_btnPower->LoadButtonBitmap(kPowerPictures[0], kPowerPictures[1], kPowerPictures[2], BTNSTYLE_PUSH_HOVER);
  }
  panelButtons_.LoadImages(app_.b_UserLevelIndex);
  // The column group of the layout chooses the set for expand/collapse; panel keys reload with it
  // only when layoutIndex is below kLayoutColumnGroupCount.
  const std::size_t set0 = kPanelSetOfColumnGroup[LayoutColumnGroup(layoutIndex)];
  loadExpandCollapse(set0);
  if (layoutIndex < kLayoutColumnGroupCount) LoadPanelBitmaps(set0);
  return 1;
}

BOOL CTavixDlg::applySkin(std::size_t set) {
  // Returns 0 and changes nothing until skinSwitchesReady_ is set.
  if (!skinSwitchesReady_) return 0;
  LoadPanelBitmaps(set);
  layoutPanelControlsNow();
  return 1;
}

// A key without PANELFLAG_PLACED gets no geometry, and it is hidden only when withVisibility is
// true. A placed key is shown only if the user level is found and PanelKeyVisible accepts it.
void CTavixDlg::placePanelKey(std::size_t index, bool withVisibility) {
  CVtxButton* button = m_btnPanel[index];
  const PanelButtonDesc& desc = panelRow().buttons[index];
  if (!(desc.w_Flags & PANELFLAG_PLACED)) {
    if (withVisibility) button->hide();
    return;
  }
  const PanelRect& r = PanelKeyRect(desc, app_.w_LayoutIndex);
  button->setGeometry(r.left, r.top, r.width(), r.height());
  if (!withVisibility) return;
  const UserLevelRow* level = FindUserLevel(app_.b_UserLevelIndex);
  button->setVisible(level && PanelKeyVisible(desc, *level));
  button->setEnabled(PanelKeyEnabled(desc));
}

void CTavixDlg::layoutPanelControlsNow() {
  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  // Title buttons step by width plus gap: with row[32] = 500, row[34] = 20 and row[36] = 2, they
  // sit at x 500, 522 and 544.
  for (int i = 0; i < kTitleButtonCount; ++i) {
    m_btnTitle[static_cast<std::size_t>(i)]->setGeometry(row[32] + i * (row[34] + row[36]), row[33], row[34],
                                                         row[35]);
  }
  panelButtons_.Reposition(app_.w_LayoutIndex);
  // row[22] is the power button's right edge, so the button is right-aligned there with width
  // row[20].
  m_btnPower->setGeometry(row[22] - row[20], row[23], row[20], row[21]);
  m_btnPanelExpand->setGeometry(row[24], row[25], row[26], row[27]);
  m_btnPanelCollapse->setGeometry(row[28], row[29], row[30], row[31]);
  if (m_bPanelExpanded) {
    placeWindow(LayoutRectAt(row, LAYOUT_EXPANDED_RECT), kLayoutCorner);
    for (std::size_t d = 0; d < kPanelButtonCount; ++d) placePanelKey(d, true);
    // This hides the PTZ key after placement, as changeItemPositionNow does.
    if (IsMultiChannel()) {
      if (auto* key = findChild<CVtxButton*>(QString::number(IDC_PTZ_CONTROL))) key->hide();
    }
  } else {
    placeWindow(LayoutRectAt(row, LAYOUT_COLLAPSED_RECT), kLayoutCorner);
    for (CVtxButton* key : m_btnPanel) key->hide();
  }
  update();
}
