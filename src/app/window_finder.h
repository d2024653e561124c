#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace tavix::app {

// A window of the desktop as the finder sees it; 0 is no window.
using WindowId = std::uintptr_t;

struct TopLevelWindow {
  WindowId id = 0;
  DWORD processId = 0;
  std::string className;
  bool visible = true;
  bool hasParent = false;
};

// Lists the top-level windows the finder searches. The player link lists the players connected to
// it (id from the player's greeting, process id from the socket's peer credentials); tests list
// made-up windows.
class TopLevelWindowEnumerator {
 public:
  virtual ~TopLevelWindowEnumerator() = default;
  // Every top-level window, topmost first. Called on the finder's thread.
  virtual std::vector<TopLevelWindow> windows() = 0;
  // The window's current title, or empty when it is not there (any thread that calls the finder).
  virtual std::string title(WindowId id) = 0;
};

}  // namespace tavix::app

struct WindowRecord {
  std::string strWindowTitle;  // never filled by the enumeration
  std::string strClassName;
  std::string strModuleName;  // never filled
  DWORD dwProcessId = 0;
  tavix::app::WindowId hWnd = 0;
};

// Finds the first top-level window of a process in the enumerator's order.
class CWindowFinder {
 public:
  // Filter bits: a window is left out when ...
  static constexpr DWORD kHideInvisible = 0x01;  // ... it is not visible
  static constexpr DWORD kHideVisible = 0x02;    // ... it is visible (only without 0x01)
  static constexpr DWORD kHideOwned = 0x04;      // ... it has a parent
  static constexpr DWORD kHideUnowned = 0x08;    // ... it has none (only without 0x04)
  static constexpr DWORD kHideClasses = 0x10;    // ... its class name is one of AddClassName's

  // Pause between enumerations while the list is empty.
  static constexpr std::uint32_t kEmptyListPauseMs = 3000;

  explicit CWindowFinder(tavix::app::TopLevelWindowEnumerator& enumerator);
  virtual ~CWindowFinder();
  CWindowFinder(const CWindowFinder&) = delete;
  CWindowFinder& operator=(const CWindowFinder&) = delete;

  void Clear();

  // Lists the windows afresh and returns the first one of the process, or 0. While the list is
  // empty it lists again after each pause until `boundMs` have passed (steady clock) or the calling
  // worker is asked to stop; then 0.
  tavix::app::WindowId FindProcessWindow(DWORD processId, std::uint32_t boundMs);

  BOOL IsFilteredOut(const tavix::app::TopLevelWindow& window) const;

  // By record index; an index outside the list gives an empty text, 0 or null.
  std::string GetClassName(int index) const;
  std::string GetWindowTitle(int index) const;  // read from the window now
  std::string GetModuleName(int index) const;   // always empty
  tavix::app::WindowId GetWindow(int index) const;
  const WindowRecord* GetRecord(int index) const;
  int GetCount() const { return static_cast<int>(m_Windows.size()); }

  // By window; a window that is not listed gives an empty text.
  std::string ClassNameOf(tavix::app::WindowId window) const;
  std::string WindowTitleOf(tavix::app::WindowId window) const;
  std::string ModuleNameOf(tavix::app::WindowId window) const;

  void AddClassName(std::string className) { m_ClassNames.push_back(std::move(className)); }

  DWORD m_dwFilter = 0;

 private:
  void EnumWindows();
  const WindowRecord* Find(tavix::app::WindowId window) const;

  std::vector<std::unique_ptr<WindowRecord>> m_Windows;
  std::vector<std::string> m_ClassNames;
  tavix::app::TopLevelWindowEnumerator& enumerator_;
};
