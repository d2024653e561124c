/*
 * Keeps the address book's entries, one selection index and the scroll position in step. Loading a
 * non-empty book, adding an entry and deleting an entry while others remain all select the last
 * entry. Scrolling and list picks move the selection and the position together. The dialog reads
 * this state back through the accessors to redraw its lists and scroll bar.
 */
#include "login/address_book.h"

#include <algorithm>

namespace {

constexpr int kMinPort = 1;
constexpr int kBookMaxPort = 9999;
constexpr int kPageStep = 5;

}  // namespace

namespace tavix::login {

void AddressBook::Load(std::vector<IPRecordEntry> entries) {
  entries_ = std::move(entries);
  m_nCurSel = kNoSelection;
  scrollPosition_ = 0;
  // With 10 entries the bar stays disabled; from 11 it is enabled.
  scrollEnabled_ = count() >= kScrollFrom;
  if (!entries_.empty()) selectLast();
}

void AddressBook::selectLast() {
  m_nCurSel = count() - 1;
  // The scroll position follows the selection, so the bar shows the last entry.
  scrollPosition_ = m_nCurSel;
  scrollEnabled_ = count() >= kScrollFrom;
}

unsigned AddressBook::Add(const IPRecordEntry& entry, int port) {
  if (entry.user.empty() || entry.address.empty()) return kMsgEmptyEntry;
  // A port the dialog read as 0 from unreadable text, or 10000, is refused here.
  if (port < kMinPort || port > kBookMaxPort) return kMsgPortRange;
  IPRecordEntry added = entry;
  added.port = std::to_string(port);
  entries_.push_back(std::move(added));
  selectLast();
  return 0;
}

void AddressBook::Replace(int index, IPRecordEntry entry, int port) {
  if (index < 0 || index >= count()) return;
  entry.port = std::to_string(port);
  entries_[static_cast<std::size_t>(index)] = std::move(entry);
  // Only the selection moves; the scroll position and the bar's state stay as they were.
  m_nCurSel = index;
}

unsigned AddressBook::Delete() {
  // A selection of kNoSelection, or one past the end, deletes nothing and asks for a setting.
  if (m_nCurSel < 0 || m_nCurSel >= count()) return kMsgSelectSetting;
  entries_.erase(entries_.begin() + m_nCurSel);
  if (entries_.empty()) {
    m_nCurSel = kNoSelection;
    scrollPosition_ = 0;
    scrollEnabled_ = false;
  } else {
    selectLast();
  }
  return 0;
}

AddressBook::SelectResult AddressBook::Select(unsigned& message) const {
  message = 0;
  if (m_nCurSel == kNoSelection) {
    message = kMsgSelectItem;
    return SelectResult::kNone;
  }
  if (entries_.empty()) {
    message = kMsgNoData;
    return SelectResult::kEmpty;
  }
  return SelectResult::kChosen;
}

void AddressBook::Scroll(ScrollCode code, int thumbPosition) {
  int position = scrollPosition_;
  switch (code) {
    case ScrollCode::kLineUp: position -= 1; break;
    case ScrollCode::kLineDown: position += 1; break;
    case ScrollCode::kPageUp: position -= kPageStep; break;
    case ScrollCode::kPageDown: position += kPageStep; break;
    case ScrollCode::kThumbPosition:
    case ScrollCode::kThumbTrack: position = thumbPosition; break;
    case ScrollCode::kOther: break;
  }
  if (entries_.empty()) return;
  // With 12 entries, a page down from 9 gives 14, which is clamped to 11; a line up from 0 is
  // clamped to 0.
  position = std::clamp(position, 0, count() - 1);
  scrollPosition_ = position;
  // Scrolling also moves the shared selection, so every list follows the bar.
  m_nCurSel = position;
}

void AddressBook::SelectFromList(int index) {
  // An index outside the entries, such as -1 from a list losing its row, clears the selection but
  // leaves the scroll position as it was.
  m_nCurSel = (index >= 0 && index < count()) ? index : kNoSelection;
  if (m_nCurSel != kNoSelection) scrollPosition_ = m_nCurSel;
  scrollEnabled_ = count() >= kScrollFrom;
}

}  // namespace tavix::login
