/*
 * Keeps the device's RS-485 peripherals in a fixed array of 30 entries, each flagged valid and
 * kind-2 or kind-4. It tracks the current, previous, current kind-2 and current kind-4 indexes
 * into that array. Methods that read or change entries take the list's mutex; FindNth and
 * OrdinalOfCurrent expect the caller to hold it already. The R.E.T.R. switch lives in an atomic
 * outside the lock. A change of the switch is shown through one process-wide callback that the
 * main window installs with SetRetrIndicator.
 */
#include "ptz/ptz_slave_list.h"

#include <mutex>
#include <string>

#include "res/string_table.h"
#include "settings/ini_settings.h"

namespace {

// String-table id of the tooltip pair, stored as one text that SetPanelMode splits at '$'.
constexpr unsigned kRetrTooltipsId = 8331;

struct IndicatorSlot {
  std::mutex lock;
  RetrIndicator indicator;
};

IndicatorSlot& indicatorSlot() {
  static IndicatorSlot slot;
  return slot;
}

// Copies the callback under the lock and calls it after the lock is released, so a slow indicator
// never blocks SetRetrIndicator, and an indicator that installs another one does not deadlock on
// the slot.
void showRetr(int image, std::string_view tooltip) {
  RetrIndicator indicator;
  {
    auto& slot = indicatorSlot();
    std::lock_guard guard(slot.lock);
    indicator = slot.indicator;
  }
  if (indicator) indicator(image, tooltip);
}

// The recorder types that AddReplyPeripherals adds for a device reporting R.E.T.R.
bool isSpecialType(BYTE type) { return type == 19 || type == 22 || type == 23; }

}  // namespace

void SetRetrIndicator(RetrIndicator indicator) {
  auto& slot = indicatorSlot();
  std::lock_guard guard(slot.lock);
  slot.indicator = std::move(indicator);
}

int CPtzSlaveList::Add(DWORD baudRate, BYTE busNumber, BYTE deviceType, WORD flags) {
  std::lock_guard guard(m_Lock);
  if (m_bCount >= kMaxEntries) return -1;
  // SLAVE_VALID is always added, so FindNth and the other scans see every added entry whatever
  // flags the caller passed.
  m_Entries[m_bCount] = SlaveEntry{baudRate, busNumber, deviceType, static_cast<WORD>(flags | SLAVE_VALID)};
  ++m_bCount;
  return 0;
}

void CPtzSlaveList::Reset() {
  std::lock_guard guard(m_Lock);
  m_bCurrent = m_bPrevious = m_bCount = m_bCurrentKind2 = m_bCurrentKind4 = 0;
  m_bRetrFlag = 0;
  m_Entries.fill(SlaveEntry{});
}

// Scans all 30 slots, not only the first m_bCount, and skips invalid ones. Example: flags K2, K4,
// K2 with mask SLAVE_KIND2 and n 1 return index 2.
int CPtzSlaveList::FindNth(WORD kindMask, BYTE n) const {
  int seen = 0;
  for (int i = 0; i < kMaxEntries; ++i) {
    const WORD flags = m_Entries[static_cast<std::size_t>(i)].flags;
    if (!(flags & SLAVE_VALID) || !(flags & kindMask)) continue;
    if (seen == n) return i;
    ++seen;
  }
  return -1;
}

void CPtzSlaveList::Compact() {
  std::lock_guard guard(m_Lock);
  // Kind and ordinal are read before the entries move. The kept kind-2 entries keep their order,
  // so the current entry's ordinal becomes its new index. Example: K4, K2, K2 with current 2 gives
  // ordinal 1, and current 1 after compaction; a kind-4 current falls back to 0.
  const bool wasKind2 = (m_Entries[m_bCurrent].flags & SLAVE_KIND2) != 0;
  const BYTE ordinal = OrdinalOfCurrent();
  std::array<SlaveEntry, kMaxEntries> kept{};
  BYTE count = 0;
  for (const SlaveEntry& e : m_Entries) {
    if ((e.flags & SLAVE_VALID) && (e.flags & SLAVE_KIND2)) kept[count++] = e;
  }
  m_Entries = kept;
  m_bCount = count;
  if (wasKind2) {
    m_bCurrent = m_bCurrentKind2 = ordinal;
  } else {
    m_bCurrent = m_bCurrentKind2 = 0;
  }
  // No kind-4 entry survives, so the previous and kind-4 selections go back to slot 0.
  m_bPrevious = m_bCurrentKind4 = 0;
}

int CPtzSlaveList::MakeCurrent(WORD kindMask, BYTE n) {
  std::lock_guard guard(m_Lock);
  const int found = FindNth(kindMask, n);
  if (found < 0) return -1;
  const auto index = static_cast<BYTE>(found);
  // Selecting the entry that is already current leaves the previous selection as it was.
  if (index != m_bCurrent) {
    m_bPrevious = m_bCurrent;
    m_bCurrent = index;
  }
  const WORD flags = m_Entries[index].flags;
  if (flags & SLAVE_KIND2) m_bCurrentKind2 = index;
  if (flags & SLAVE_KIND4) m_bCurrentKind4 = index;
  return 0;
}

BYTE CPtzSlaveList::TypeOfKind2At(BYTE n) const {
  std::lock_guard guard(m_Lock);
  const int found = FindNth(SLAVE_KIND2, n);
  return found < 0 ? 0 : m_Entries[static_cast<std::size_t>(found)].deviceType;
}

BYTE CPtzSlaveList::TypeOfKind4At(BYTE n) const {
  std::lock_guard guard(m_Lock);
  const int found = FindNth(SLAVE_KIND4, n);
  return found < 0 ? 0 : m_Entries[static_cast<std::size_t>(found)].deviceType;
}

BYTE CPtzSlaveList::CurrentOrdinal() const { return Locked([this] { return OrdinalOfCurrent(); }); }

BYTE CPtzSlaveList::OrdinalOfCurrent() const {
  // An entry without the kind-2 bit is counted among the kind-4 entries.
  const WORD kind = (m_Entries[m_bCurrent].flags & SLAVE_KIND2) ? SLAVE_KIND2 : SLAVE_KIND4;
  BYTE ordinal = 0;
  for (int i = 0; i < m_bCurrent; ++i) {
    const WORD flags = m_Entries[static_cast<std::size_t>(i)].flags;
    if ((flags & SLAVE_VALID) && (flags & kind)) ++ordinal;
  }
  return ordinal;
}

BOOL CPtzSlaveList::HasSpecialTypeSlave() const {
  std::lock_guard guard(m_Lock);
  // Only the first m_bCount slots are checked here.
  for (int i = 0; i < m_bCount; ++i) {
    const SlaveEntry& e = m_Entries[static_cast<std::size_t>(i)];
    if ((e.flags & SLAVE_VALID) && (e.flags & SLAVE_KIND2) && isSpecialType(e.deviceType)) return 1;
  }
  return 0;
}

BOOL CPtzSlaveList::SetKind4Entry(BYTE n, BYTE deviceType, BYTE busNumber) {
  std::lock_guard guard(m_Lock);
  const int found = FindNth(SLAVE_KIND4, n);
  if (found >= 0) {
    m_Entries[static_cast<std::size_t>(found)].deviceType = deviceType;
    m_Entries[static_cast<std::size_t>(found)].busNumber = busNumber;
  }
  return 1;
}

// The indexes start at 0, so on an empty list these read the zeroed slot 0 and give 0.
BYTE CPtzSlaveList::GetCurrentType() const { return Locked([this] { return m_Entries[m_bCurrent].deviceType; }); }
BYTE CPtzSlaveList::GetCurrentNumber() const { return Locked([this] { return m_Entries[m_bCurrent].busNumber; }); }
BYTE CPtzSlaveList::NumberOfCurrentKind2() const { return Locked([this] { return m_Entries[m_bCurrentKind2].busNumber; }); }
BYTE CPtzSlaveList::NumberOfCurrentKind4() const { return Locked([this] { return m_Entries[m_bCurrentKind4].busNumber; }); }
BYTE CPtzSlaveList::TypeOfCurrentKind2() const { return Locked([this] { return m_Entries[m_bCurrentKind2].deviceType; }); }
BYTE CPtzSlaveList::TypeOfCurrentKind4() const { return Locked([this] { return m_Entries[m_bCurrentKind4].deviceType; }); }
BOOL CPtzSlaveList::IsCurrentSlave() const {
  return Locked([this] { return (m_Entries[m_bCurrent].flags & SLAVE_KIND2) ? BOOL{1} : BOOL{0}; });
}
SlaveEntry CPtzSlaveList::GetCurrentEntry() const { return Locked([this] { return m_Entries[m_bCurrent]; }); }
SlaveEntry CPtzSlaveList::GetPreviousEntry() const { return Locked([this] { return m_Entries[m_bPrevious]; }); }
BYTE CPtzSlaveList::GetPreviousType() const { return Locked([this] { return m_Entries[m_bPrevious].deviceType; }); }
BYTE CPtzSlaveList::GetPreviousNumber() const { return Locked([this] { return m_Entries[m_bPrevious].busNumber; }); }
BYTE CPtzSlaveList::CurrentIndex() const { return Locked([this] { return m_bCurrent; }); }
BYTE CPtzSlaveList::PreviousIndex() const { return Locked([this] { return m_bPrevious; }); }
BYTE CPtzSlaveList::Count() const { return Locked([this] { return m_bCount; }); }
BYTE CPtzSlaveList::CurrentKind2Index() const { return Locked([this] { return m_bCurrentKind2; }); }
BYTE CPtzSlaveList::CurrentKind4Index() const { return Locked([this] { return m_bCurrentKind4; }); }
SlaveEntry CPtzSlaveList::Entry(int index) const {
  return Locked([this, index] { return m_Entries[static_cast<std::size_t>(index)]; });
}

BOOL CPtzSlaveList::SetPanelMode(BYTE state) {
  // The stream thread calls this without the list's lock; the atomic flag is the only shared state
  // it touches.
  const BYTE stored = m_bRetrFlag.load();
  // Alarm recording follows the switch as it stood before this report.
  if (m_pAlarmSettings) {
    CIniSettings& settings = *m_pAlarmSettings;
    // This is set before the early return, so every report updates the alarm setting even when the
    // switch did not change.
    settings.m_bAlarmTriggerRecord = (settings.m_bRetrAlarmRecord.load() != 0 && stored != 0) ? 1 : 0;
  }
  if (state == stored) return 1;
  const std::string_view both = tavix::res::LoadStringText(kRetrTooltipsId);
  // Text before '$' is the enable tooltip and text after it the disable one; without a '$', enable
  // takes the whole text and disable is empty.
  const std::size_t split = both.find('$');
  const std::string_view enable = both.substr(0, split);
  const std::string_view disable = split == std::string_view::npos ? std::string_view{} : both.substr(split + 1);
  // The image follows the stored value: a switch that was on shows image 0 with the disable text,
  // and one that was off shows image 1 with the enable text.
  if (stored != 0) {
    showRetr(0, disable);
  } else {
    showRetr(1, enable);
  }
  m_bRetrFlag = state;
  return 1;
}
