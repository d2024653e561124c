/*
 * Answers the window's questions about a panel descriptor from kPanelKeys by index; the rectangle
 * and picture come back empty and the style is always 0x02.
 */
#include "mainwnd/panel_key_look.h"

#include "mainwnd/panel_key_table.h"

QRect PanelKeyRect(const PanelButtonDesc&, int) { return {}; }

// The string id is the control id itself.
WORD PanelKeyStringId(const PanelButtonDesc&, std::size_t index) { return kPanelKeys[index].controlId; }

WORD PanelKeyControlId(const PanelButtonDesc&, std::size_t index) { return kPanelKeys[index].controlId; }

WORD PanelKeyStyle(const PanelButtonDesc&) { return 0x02; }

std::string_view PanelKeyPicture(const PanelButtonDesc&, int) { return {}; }
