#pragma once

#include <string>
#include <vector>

#include "login/ip_record_file.h"

namespace tavix::login {

// The address book's entries with the one selection that its four lists share and the
// scroll bar that moves it. Operations return the string id of the message to show, or
// 0 when there is none.
class AddressBook {
 public:
  static constexpr int kNoSelection = -1;
  // The scroll bar is needed from this many entries on.
  static constexpr int kScrollFrom = 11;

  // Message ids.
  static constexpr unsigned kMsgNoData = 4037;         // "It couldn't select any data"
  static constexpr unsigned kMsgSelectItem = 4050;     // "Please select an item"
  static constexpr unsigned kMsgSelectSetting = 4052;  // "Please select a setting"
  static constexpr unsigned kMsgPortRange = 4053;      // "Port number can't be out of range 1 ~ 9999,try again"
  static constexpr unsigned kMsgEmptyEntry = 4079;     // "User name & ip address cant be empty,try again"

  void Load(std::vector<IPRecordEntry> entries);

  // A new entry from the entry row: refused with a message when the user name or the
  // address is empty or the port is outside 1..9999; else appended and selected.
  unsigned Add(const IPRecordEntry& entry, int port);
  // Replaces the entry at `index` unchecked and selects it; the port is written as `port`.
  void Replace(int index, IPRecordEntry entry, int port);
  // Removes the selected entry; the selection then goes to the last entry.
  unsigned Delete();
  // A message when nothing is selected (EDIT and DELETE share it).
  unsigned CheckSelection() const { return m_nCurSel == kNoSelection ? kMsgSelectSetting : 0; }

  enum class SelectResult { kNone, kChosen, kEmpty };
  // SELECT: the message to show (if any) and whether the dialog ends with the entry.
  SelectResult Select(unsigned& message) const;

  // Scroll-bar codes, as the dialog's scroll bar reports them.
  enum class ScrollCode { kLineUp, kLineDown, kPageUp, kPageDown, kThumbPosition, kThumbTrack, kOther };
  void Scroll(ScrollCode code, int thumbPosition);

  // One of the lists chose `index` (kNoSelection for none).
  void SelectFromList(int index);

  const std::vector<IPRecordEntry>& entries() const { return entries_; }
  int count() const { return static_cast<int>(entries_.size()); }
  int selection() const { return m_nCurSel; }
  int scrollPosition() const { return scrollPosition_; }
  bool scrollEnabled() const { return scrollEnabled_; }

 private:
  void selectLast();

  std::vector<IPRecordEntry> entries_;
  int m_nCurSel = kNoSelection;
  int scrollPosition_ = 0;
  bool scrollEnabled_ = false;
};

}  // namespace tavix::login
