/*
 * Builds and drives the tool-button row. Create picks the model's rows of kPanelButtonLayout and
 * makes one button per row, named by the row's control id and carrying its tooltip, then places
 * and shows them. rows_ and buttons_ stay parallel, so LoadImages, Reposition, SetStateByFlag and
 * buttonOf read each button's row at the same index. Before Create runs, those calls find no
 * buttons.
 */
#include "mainwnd/panel_buttons.h"

#include <array>

#include "app/device_identity.h"
#include "gui/vtx_button.h"
#include "res/string_table.h"

using tavix::app::kSplitStringSize;
using tavix::mainwnd::kPanelButtonLayout;
using tavix::mainwnd::kToolStyleHover;
using tavix::mainwnd::kToolStylePush;
using tavix::mainwnd::ToolButtonAllowed;
using tavix::mainwnd::ToolButtonRect;
using tavix::mainwnd::ToolImagePairs;
using tavix::mainwnd::ToolRect;
using tavix::mainwnd::ToolRowModelOf;
using tavix::mainwnd::ToolRowsOf;

namespace {

constexpr DWORD kRecordStateBit = 0x20;
constexpr unsigned kPanelRecordTipId = 1005;

// The record button's tooltip is the first half of a split string; every other button uses its own
// string id.
QString tooltipOf(const PanelButtonLayoutDesc& row) {
  if (row.stateBit == kRecordStateBit) {
    std::array<char, kSplitStringSize> first{};
    std::array<char, kSplitStringSize> second{};
    LoadSplitString(kPanelRecordTipId, first, second);
    return QString::fromUtf8(first.data());
  }
  return QString::fromUtf8(tavix::res::LoadStringText(row.tooltipId).data());
}

}  // namespace

BOOL CPanelButtons::Create(std::string_view productId, BYTE multiChannel, WORD layoutIndex) {
  const auto model = ToolRowModelOf(productId, multiChannel);
  // An unknown model leaves the counts and buttons untouched and returns 0.
  if (!model) return 0;
  m_bButtonCount = model->count;
  m_bModelMask = model->modelMask;
  rows_ = ToolRowsOf(*model);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const PanelButtonLayoutDesc& row = kPanelButtonLayout[rows_[i]];
    auto* button = new CVtxButton(window_);
    button->setObjectName(QString::number(row.controlId));
    button->setToolTip(tooltipOf(row));
    buttons_.push_back(button);
  }
  // Geometry is set while the buttons are still hidden; they become visible only after they are
  // placed.
  Reposition(layoutIndex);
  for (CVtxButton* button : buttons_) button->setVisible(true);
  return 1;
}

void CPanelButtons::LoadImages(BYTE userLevelIndex) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const PanelButtonLayoutDesc& row = kPanelButtonLayout[rows_[i]];
    CVtxButton* button = buttons_[i];
    const bool allowed = ToolButtonAllowed(row, userLevelIndex);
    // Only disables: a level change never gives a right back here.
    if (!allowed) button->setEnabled(false);
    // A button the level may not use takes its row's restricted picture set.
    const auto& images = allowed ? row.images : row.restrictedImages;
    // The hover and push styles take three named pictures; any other style takes the whole list
    // together with its pair count.
    if (row.style == kToolStyleHover || row.style == kToolStylePush) {
      button->LoadButtonBitmap(images[0], images[1], images[2], row.style);
    } else {
      const auto pairs = static_cast<WORD>(ToolImagePairs(row));
      button->LoadButtonBitmap(pairs, std::span<const std::string_view>(images.data(), images.size()), row.style);
    }
  }
}

void CPanelButtons::Reposition(WORD layoutIndex) {
  const int count = static_cast<int>(buttons_.size());
  for (int n = 0; n < count; ++n) {
    // Placement uses the layout's column group (index mod 6) and the button's position n among
    // count, so layout 8 places buttons as layout 2 does.
    const ToolRect r = ToolButtonRect(layoutIndex % 6, count, n);
    buttons_[static_cast<std::size_t>(n)]->setGeometry(r.left, r.top, r.width, r.height);
  }
}

BOOL CPanelButtons::Show(int show) {
  // A value other than 0 or 1 leaves the row as it is and still returns 1.
  if (show != 0 && show != 1) return 1;
  for (CVtxButton* button : buttons_) button->setVisible(show == 1);
  return 1;
}

BOOL CPanelButtons::SetStateByFlag(DWORD bits, BYTE index) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // Only the first button with a matching bit changes, even when `bits` holds several.
    if (kPanelButtonLayout[rows_[i]].stateBit & bits) {
      buttons_[i]->SetImageIndex(index);
      break;
    }
  }
  return 1;
}

CVtxButton* CPanelButtons::buttonOf(WORD controlId) const {
  // A linear search that returns nullptr when the model has no button with that id.
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (kPanelButtonLayout[rows_[i]].controlId == controlId) return buttons_[i];
  return nullptr;
}
