/*
 * Answers model, capability and processor questions for the logged-in device from the shared
 * state, and converts peripheral model codes and two-part string resources.
 */
#include "app/device_identity.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "app/kernel_object.h"
#include "res/string_table.h"

namespace {

std::string ProductId() { return g_lpApp->str_ProductID.get(); }

// Copies at most 49 characters and always ends the part with NUL.
void CopyPart(std::string_view part, std::array<char, kSplitStringSize>& out) {
  out.fill('\0');
  // One character is kept back for the terminating NUL, so a 60-character part keeps its first 49.
  std::copy_n(part.begin(), std::min(part.size(), out.size() - 1), out.begin());
}

}  // namespace

BOOL IsDvrModel() { return IsDvrModel(ProductId()); }

BOOL IsK47RModel() { return IsK47RModel(ProductId()); }

BOOL IsP20TModel() { return IsP20TModel(ProductId()); }

BOOL IsH6NFamily() { return IsH6NFamily(ProductId()); }

BYTE IsMultiChannel() { return g_lpApp->b_MultiChannel; }

int HasCapability(DWORD mask) { return HasCapability(g_lpApp->dw_Capability, mask); }

int KeepDigits(std::string& text, BYTE mode) {
  if (text.size() > 255) return 0;
  std::string kept;
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    // In mode 0 a minus is kept only while nothing has been kept yet, so any minus before the
    // first digit passes: "x-4-2" becomes "-42".
    if ((mode == 1 && digit) || (mode == 0 && (digit || (c == '-' && kept.empty())))) kept.push_back(c);
  }
  text = std::move(kept);
  return 1;
}

int HasMmx() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Zero when the processor does not report leaf 1.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  return (edx & bit_MMX) != 0 ? 1 : 0;
#else
  return 0;
#endif
}

BYTE CodeToIndex(BYTE code) {
  const auto it = std::find(kPeripheralModelCodes.begin(), kPeripheralModelCodes.end(), code);
  // Code 25 gives 10; an unknown code gives 0, the same as code 0.
  return it == kPeripheralModelCodes.end() ? 0 : static_cast<BYTE>(it - kPeripheralModelCodes.begin());
}

BYTE IndexToCode(BYTE index) { return index < kPeripheralModelCodes.size() ? kPeripheralModelCodes[index] : 0; }

int LoadSplitString(unsigned id, std::array<char, kSplitStringSize>& first, std::array<char, kSplitStringSize>& second) {
  const std::string_view text = tavix::res::LoadStringText(id);
  const std::size_t dollar = text.find('$');
  // A text without "$" is all first part.
  CopyPart(text.substr(0, dollar), first);
  // Only the first "$" splits: "A$B$C" gives "A" and "B$C".
  CopyPart(dollar == std::string_view::npos ? std::string_view{} : text.substr(dollar + 1), second);
  return 1;
}
