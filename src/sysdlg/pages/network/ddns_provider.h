#pragma once

#include <array>
#include <string_view>

#include "platform/types.h"

namespace tavix::sysdlg {

// The providers the DDNS page lists, by position.
inline constexpr std::array<std::string_view, 3> kDdnsProviderKeys = {"custom", "dyndns", "statdns"};

// Devices of the two partners have a fixed provider, shown as a label in place of the list.
struct FixedDdnsProvider {
  const char* key = nullptr;    // what APPLY writes; null: the list decides
  const char* label = nullptr;  // what the page shows
};
FixedDdnsProvider FixedProviderOf(DWORD capability);

}  // namespace tavix::sysdlg
