#pragma once

#include <span>
#include <vector>
#include <string_view>

#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The pages a family's sheet holds, in the order they are added (the tree places them by caption).
// Alarm List is added for a recorder only when its bus has a linked alarm recorder.
struct FamilyPages {
  std::span<const PageNumber> pages;
  bool alarmListOnlyWhenLinked;
};

// The first family the Product-ID belongs to (recorders, K47R, P20T, H6N family); no pages for any
// other model.
FamilyPages FamilyPagesOf(std::string_view productId);

// The sheet's pages for the device: the family's list, without Alarm List on a recorder whose bus
// has no linked alarm recorder.
std::vector<PageNumber> SheetPagesOf(std::string_view productId, bool linkedAlarmRecorder);

}  // namespace tavix::sysdlg
