#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/types.h"
#include "ptz/device_type_table.h"

namespace tavix::mainwnd {

// What pressing a front-panel button does.
enum class PanelKeyAction { SendKey, Search, Turbo, PtzControl, Retr, ActionPreset };

// One descriptor index of the panel: the button's command id and whether its key
// repeats while turbo is on.
struct PanelKeyRow {
  WORD controlId;
  bool turbo;
  PanelKeyAction action;
};

extern const std::array<PanelKeyRow, tavix::ptz::kPanelButtonCount> kPanelKeys;

// The split key at index 20 is "8 CUT" in the eight-channel recorder types.
constexpr WORD kEightCutControlId = 8573;
constexpr std::size_t kMenuKey = 56;

// The descriptor index of a panel button's command id.
std::optional<std::size_t> PanelKeyIndexOf(WORD controlId);

// MENU on a recorder belongs to the supervisor; elsewhere anyone may press it.
bool MenuAllowed(BYTE userLevelIndex, std::string_view productId);

}  // namespace tavix::mainwnd
