/*
 * Answers small questions about a device from its Product-ID, capability word, firmware version
 * text and address text. Each function stands alone and keeps no state. Apart from the model
 * predicates, they return the numeric codes the header documents rather than plain booleans.
 */
#include "net/device_model.h"

#include <algorithm>
#include <cstddef>

BOOL IsDvrModel(std::string_view productId) {
  return productId == "K41R" || productId == "K43R" || productId == "K45R";
}

BOOL IsK47RModel(std::string_view productId) { return productId == "K47R"; }

BOOL IsP20TModel(std::string_view productId) { return productId == "P20T"; }

BOOL IsH6NFamily(std::string_view productId) {
  return productId == "H61N" || productId == "H63N" || productId == "H65N";
}

int HasCapability(DWORD capability, DWORD mask) { return (capability & mask) != 0 ? 1 : 0; }

int CompareVersion(std::string_view reference, std::string_view version) {
  if (reference.size() != 4 || version.size() != 4) return -1;
  for (std::size_t i = 0; i < 4; ++i) {
    // Characters compare as signed, so a byte above 0x7F ranks below every digit and letter. For
    // example, reference "10A0" against version "10B0" returns 1 at the third character.
    const auto r = static_cast<signed char>(reference[i]);
    const auto v = static_cast<signed char>(version[i]);
    if (r != v) return r > v ? 2 : 1;
  }
  return 0;
}

int IsDottedAddress(std::string_view text) {
  // An empty text passes all_of, so it counts as dotted and returns 2.
  const bool dotted = std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
  return dotted ? 2 : 1;
}
