/*
 * Builds a list of top-level windows from an injected enumerator, leaving out those the filter
 * bits or class names exclude, and finds a process's first window in it. FindProcessWindow clears
 * and refills the list, listing again after bounded pauses while it is empty. The index and window
 * accessors read that same list, so their answers hold only until the next search clears it.
 * Titles are asked of the enumerator at each call rather than stored.
 */
#include "app/window_finder.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/thread.h"

using tavix::app::TopLevelWindow;
using tavix::app::WindowId;

CWindowFinder::CWindowFinder(tavix::app::TopLevelWindowEnumerator& enumerator) : enumerator_(enumerator) {}

CWindowFinder::~CWindowFinder() { Clear(); }

void CWindowFinder::Clear() { m_Windows.clear(); }

void CWindowFinder::EnumWindows() {
  for (TopLevelWindow& window : enumerator_.windows()) {
    if (IsFilteredOut(window)) continue;
    // Records are held by unique_ptr, so a pointer from GetRecord stays valid while the vector
    // grows, until Clear.
    auto record = std::make_unique<WindowRecord>();
    record->strClassName = std::move(window.className);
    record->dwProcessId = window.processId;
    record->hWnd = window.id;
    m_Windows.push_back(std::move(record));
  }
}

WindowId CWindowFinder::FindProcessWindow(DWORD processId, std::uint32_t boundMs) {
  Clear();
  EnumWindows();
  // Nothing fills the list while the finder waits, so each pause is followed by a fresh listing;
  // an empty list is normal before the first player has connected.
  const std::uint64_t start = tavix::platform::steadyMs();
  while (m_Windows.empty()) {
    const std::uint64_t elapsed = tavix::platform::steadyMs() - start;
    if (elapsed >= boundMs) return 0;
    // The pause is cut to the time left: with boundMs 5000 and 4000 elapsed it is 1000 ms, not
    // 3000.
    const auto pause = static_cast<std::uint32_t>(std::min<std::uint64_t>(kEmptyListPauseMs, boundMs - elapsed));
    // A false from sleepMs ends the search at once with 0.
    if (!tavix::platform::sleepMs(pause)) return 0;
    EnumWindows();
  }
  // Only the first match in enumerator order is returned; a non-empty list without the process
  // gives 0 without waiting again.
  for (const auto& record : m_Windows)
    if (record->dwProcessId == processId) return record->hWnd;
  return 0;
}

BOOL CWindowFinder::IsFilteredOut(const TopLevelWindow& window) const {
  // The else branches make kHideInvisible win over kHideVisible, and kHideOwned over kHideUnowned,
  // when both bits are set.
  if ((m_dwFilter & kHideInvisible) != 0) {
    if (!window.visible) return 1;
  } else if ((m_dwFilter & kHideVisible) != 0 && window.visible) {
    return 1;
  }
  if ((m_dwFilter & kHideOwned) != 0) {
    if (window.hasParent) return 1;
  } else if ((m_dwFilter & kHideUnowned) != 0 && !window.hasParent) {
    return 1;
  }
  if ((m_dwFilter & kHideClasses) != 0 &&
      std::find(m_ClassNames.begin(), m_ClassNames.end(), window.className) != m_ClassNames.end())
    return 1;
  return 0;
}

const WindowRecord* CWindowFinder::GetRecord(int index) const {
  // Both ends are checked, so a negative index never reaches the size_t cast.
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_Windows[static_cast<std::size_t>(index)].get();
}

std::string CWindowFinder::GetClassName(int index) const {
  const WindowRecord* record = GetRecord(index);
  return record != nullptr ? record->strClassName : std::string();
}

std::string CWindowFinder::GetWindowTitle(int index) const {
  const WindowRecord* record = GetRecord(index);
  return record != nullptr ? enumerator_.title(record->hWnd) : std::string();
}

std::string CWindowFinder::GetModuleName(int) const { return {}; }

WindowId CWindowFinder::GetWindow(int index) const {
  const WindowRecord* record = GetRecord(index);
  return record != nullptr ? record->hWnd : 0;
}

const WindowRecord* CWindowFinder::Find(WindowId window) const {
  for (const auto& record : m_Windows)
    if (record->hWnd == window) return record.get();
  return nullptr;
}

std::string CWindowFinder::ClassNameOf(WindowId window) const {
  const WindowRecord* record = Find(window);
  return record != nullptr ? record->strClassName : std::string();
}

std::string CWindowFinder::WindowTitleOf(WindowId window) const {
  return Find(window) != nullptr ? enumerator_.title(window) : std::string();
}

std::string CWindowFinder::ModuleNameOf(WindowId) const { return {}; }
