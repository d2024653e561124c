#pragma once

#include <array>
#include <memory>

#include "sysdlg/sheet/page_contract.h"

struct KernelObject;

namespace tavix::sysdlg {

class SectionSet;

// APPLY's end on this side: every record's local settings, the record and snapshot folders made,
// and the peripheral list rebuilt from "PERI" or "RS485" when a store changed it, with the main
// window laid out again for it.
void ApplyLocalSteps(KernelObject& app, const std::array<std::unique_ptr<PageRecord>, kPageCount>& records,
                     const ApplyMarks& marks, const SectionSet& sections);

}  // namespace tavix::sysdlg
