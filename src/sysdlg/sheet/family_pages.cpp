/*
 * Maps a Product-ID to the pages of its sheet. A table pairs each family test with a fixed page
 * list, and the tests are tried in order. SheetPagesOf then drops Alarm List for a family whose
 * row asks for it only with a linked alarm recorder; only the recorder row sets that flag.
 */
#include "sysdlg/sheet/family_pages.h"

#include "net/device_model.h"

namespace tavix::sysdlg {
namespace {

using enum PageNumber;

constexpr PageNumber kRecorderPages[] = {Network,  Ddns,          Mail,        Ftp,     Camera,     Device,
                                         Detection, NetworkBackup, SearchList,  TimerRecord, Date, RecordSetting,
                                         Alarm,    AlarmList,     General,     Account, OnlineUser, FilePath};
constexpr PageNumber kK47RPages[] = {Network, Ddns,    Mail,       Ftp,        Sntp,       Alarm,
                                     AlarmList, General, Account, Peripheral, OnlineUser, FilePath};
constexpr PageNumber kP20TPages[] = {Network, Ddns,    Mail,    Ftp,        Sntp,    Alarm,
                                     AlarmList, General, Account, OnlineUser, FilePath};
constexpr PageNumber kH6NPages[] = {Network, Mail, Ftp, Alarm, General, Account, OnlineUser, FilePath};

// Each row pairs a test on the Product-ID with the page list and flag that the test selects.
struct FamilyRow {
  bool (*belongs)(std::string_view productId);
  FamilyPages pages;
};

// Tested in this order; the first that holds decides.
const FamilyRow kFamilies[] = {
    {[](std::string_view id) { return IsDvrModel(id) != 0; }, {kRecorderPages, true}},
    {[](std::string_view id) { return IsK47RModel(id) != 0; }, {kK47RPages, false}},
    {[](std::string_view id) { return IsP20TModel(id) != 0; }, {kP20TPages, false}},
    {[](std::string_view id) { return IsH6NFamily(id) != 0; }, {kH6NPages, false}},
};

}  // namespace

FamilyPages FamilyPagesOf(std::string_view productId) {
  for (const auto& family : kFamilies)
    if (family.belongs(productId)) return family.pages;
  // An unmatched Product-ID gives an empty span with the flag false, so SheetPagesOf returns no
  // pages.
  return {{}, false};
}

std::vector<PageNumber> SheetPagesOf(std::string_view productId, bool linkedAlarmRecorder) {
  FamilyPages family = FamilyPagesOf(productId);
  std::vector<PageNumber> pages;
  for (PageNumber page : family.pages)
    if (page != AlarmList || !family.alarmListOnlyWhenLinked || linkedAlarmRecorder) pages.push_back(page);
  return pages;
}

}  // namespace tavix::sysdlg
