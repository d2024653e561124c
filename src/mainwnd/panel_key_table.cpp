/*
 * Lists the front-panel keys in descriptor order, each with its command id, whether it repeats in
 * turbo, and what pressing it does. Most keys simply send the key; search, turbo, PTZ control,
 * R.E.T.R. and action preset have actions of their own. The file also finds a key's index from its
 * command id and decides who may press MENU.
 */
#include "mainwnd/panel_key_table.h"

#include "app/device_identity.h"

using tavix::mainwnd::PanelKeyAction;
using tavix::mainwnd::PanelKeyRow;
using tavix::ptz::kPanelButtonCount;

namespace {

using A = PanelKeyAction;

// A plain key sends its id and repeats in turbo only when `turbo` is set.
constexpr PanelKeyRow key(WORD id, bool turbo = false) { return {id, turbo, A::SendKey}; }

}  // namespace

namespace tavix::mainwnd {

// Positions are descriptor indices, so the order must match the device-type table. Index 56 (id
// 8242) is kMenuKey.
const std::array<PanelKeyRow, kPanelButtonCount> kPanelKeys = {{
    key(8250), key(8251), key(8252), key(8253), key(8254), key(8255), key(8256), key(8257),   // 0-7
    key(8258), key(8259), key(8260), key(8261), key(8262), key(8263), key(8264), key(8265),   // 8-15
    key(8322), key(8321), key(8271), key(8272), key(8273), key(8280), key(8281), key(8282),   // 16-23
    key(8283), {8319, false, A::Search}, key(8285), key(8286), key(8287), key(8288),         // 24-29
    key(8291, true), key(8292, true), key(8289, true), key(8290, true),                       // 30-33
    key(8313), key(8314), key(8323), key(8324), key(8325), key(8326), key(8327), key(8328),   // 34-41
    key(8220), key(8222), key(8223), key(8224), key(8225), key(8226), key(8227), key(8228),   // 42-49
    key(8229), key(8230), key(8231), key(8232),                                               // 50-53
    key(8240, true), key(8241, true), key(8242), key(8243, true), key(8244, true),            // 54-58
    {8310, false, A::Turbo}, {8312, false, A::PtzControl}, {8331, false, A::Retr},            // 59-61
    key(8350), key(8351), key(8353), key(8354), key(8355), {8356, false, A::ActionPreset},    // 62-67
}};

std::optional<std::size_t> PanelKeyIndexOf(WORD controlId) {
  // The eight-channel split id is not in the table, so it maps to the split key's index 20.
  if (controlId == kEightCutControlId) return 20;
  // The first match wins, and an unknown id yields nothing.
  for (std::size_t i = 0; i < kPanelKeys.size(); ++i) {
    if (kPanelKeys[i].controlId == controlId) return i;
  }
  return std::nullopt;
}

bool MenuAllowed(BYTE userLevelIndex, std::string_view productId) {
  // Level index 0 may press MENU on any model; other levels may press it only where IsDvrModel is
  // false.
  return userLevelIndex == 0 || !IsDvrModel(productId);
}

}  // namespace tavix::mainwnd
