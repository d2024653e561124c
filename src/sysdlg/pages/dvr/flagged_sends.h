#pragma once

#include <initializer_list>
#include <utility>

#include "sections/section_id.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// Sends, in order, each section whose flag is set; the first failure shows 4012 and ends the walk.
// 0 when a send failed, else 1. For the recorder pages that write their rows into the sections.
inline int SendFlaggedSections(StoreContext& context,
                               std::initializer_list<std::pair<bool, tavix::sections::SectionId>> sends) {
  for (const auto& [flagged, section] : sends) {
    if (!flagged || context.device.SendSection(section)) continue;
    context.device.ShowMessage(4012);
    return 0;
  }
  return 1;
}

}  // namespace tavix::sysdlg
