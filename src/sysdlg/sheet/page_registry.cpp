#include <array>

#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {
namespace {

// Filled while the program starts, before any sheet opens; read only after that.
std::array<PageParts, kPageCount>& Registry() {
  static std::array<PageParts, kPageCount> parts{};
  return parts;
}

}  // namespace

PageRegistration::PageRegistration(PageNumber number, PageParts parts) {
  Registry()[static_cast<std::size_t>(number)] = parts;
}

const PageParts& PartsOf(PageNumber number) { return Registry()[static_cast<std::size_t>(number)]; }

}  // namespace tavix::sysdlg
