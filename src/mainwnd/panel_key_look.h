#pragma once

#include <QRect>

#include <string_view>

#include "platform/types.h"
#include "ptz/device_type_table.h"

// Panel-key flags the window reads.
inline constexpr WORD kPanelFlagEnabled = 0x0001;
inline constexpr WORD kPanelFlagPlaced = 0x0002;
inline constexpr WORD kPanelFlagReload = 0x0004;
inline constexpr WORD kPanelFlagOnePicture = 0x0010;
inline constexpr WORD kPanelFlagSupervisor = 0x0020;
inline constexpr WORD kPanelFlagRanked = 0x0040;
inline constexpr WORD kPanelFlagTipFirst = 0x0080;
inline constexpr WORD kPanelFlagTipSecond = 0x0100;

// What the window needs of one descriptor of the device-type table.
QRect PanelKeyRect(const PanelButtonDesc& desc, int group);
WORD PanelKeyStringId(const PanelButtonDesc& desc, std::size_t index);
WORD PanelKeyControlId(const PanelButtonDesc& desc, std::size_t index);
WORD PanelKeyStyle(const PanelButtonDesc& desc);
// Picture name slot 1-12 (four sets of normal, hover, single).
std::string_view PanelKeyPicture(const PanelButtonDesc& desc, int slot);
