#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>

#include "platform/types.h"
#include "ptz/device_type_table.h"

class CIniSettings;

// One peripheral on the device's RS-485 bus (or the device itself).
struct SlaveEntry {
  DWORD baudRate = 0;  // stored, never read
  BYTE busNumber = 0;
  BYTE deviceType = 0;  // row of the device-type table
  WORD flags = 0;       // SLAVE_VALID, SLAVE_KIND2, SLAVE_KIND4
};

inline constexpr WORD SLAVE_VALID = 0x1;
inline constexpr WORD SLAVE_KIND2 = 0x2;
inline constexpr WORD SLAVE_KIND4 = 0x4;

// How the main window shows the R.E.T.R. switch: the panel button's image (0 off,
// 1 on) and its tooltip. The main window installs it and queues the change to its own
// thread; without one nothing is shown.
using RetrIndicator = std::function<void(int image, std::string_view tooltip)>;
void SetRetrIndicator(RetrIndicator indicator);

// The peripherals the front-panel and PTZ keys act on (at most 30), with the current
// and previous selection and the device's R.E.T.R. switch. Safe to use from any thread.
class CPtzSlaveList {
 public:
  static constexpr int kMaxEntries = 30;

  CPtzSlaveList() { Reset(); }
  // A list whose switch reports also set the alarm-recording switch of `alarmSettings`.
  explicit CPtzSlaveList(CIniSettings* alarmSettings) : m_pAlarmSettings(alarmSettings) { Reset(); }

  // 0, or -1 when the list is full.
  int Add(DWORD baudRate, BYTE busNumber, BYTE deviceType, WORD flags);
  void Reset();
  // Keeps only the kind-2 entries, moved to the front in their order.
  void Compact();
  // Makes the n-th valid entry sharing a bit with `kindMask` current; -1 when none.
  int MakeCurrent(WORD kindMask, BYTE n);

  BYTE GetCurrentType() const;
  BYTE GetCurrentNumber() const;
  BYTE NumberOfCurrentKind2() const;
  BYTE NumberOfCurrentKind4() const;
  BYTE TypeOfCurrentKind2() const;
  BYTE TypeOfCurrentKind4() const;
  // Type of the n-th entry of the kind, 0 when there is none.
  BYTE TypeOfKind2At(BYTE n) const;
  BYTE TypeOfKind4At(BYTE n) const;
  BOOL IsCurrentSlave() const;
  // Valid entries of the current entry's own kind before it.
  BYTE CurrentOrdinal() const;
  BOOL HasSpecialTypeSlave() const;
  // Writes type and bus number into the n-th kind-4 entry when there is one; returns 1.
  BOOL SetKind4Entry(BYTE n, BYTE deviceType, BYTE busNumber);
  // Stores the device's R.E.T.R. switch and shows a change on the main window; 1. The
  // alarm-recording switch of the list's settings follows the switch as it stood before.
  BOOL SetPanelMode(BYTE state);
  BYTE GetPanelMode() const { return m_bRetrFlag.load(); }

  SlaveEntry GetCurrentEntry() const;
  SlaveEntry GetPreviousEntry() const;
  BYTE GetPreviousType() const;
  BYTE GetPreviousNumber() const;

  BYTE CurrentIndex() const;
  BYTE PreviousIndex() const;
  BYTE Count() const;
  BYTE CurrentKind2Index() const;
  BYTE CurrentKind4Index() const;
  SlaveEntry Entry(int index) const;

 private:
  // Index of the n-th valid entry sharing a bit with the mask, or -1.
  int FindNth(WORD kindMask, BYTE n) const;
  BYTE OrdinalOfCurrent() const;
  // Reads one thing of the list under its lock.
  template <typename Read>
  auto Locked(Read read) const {
    std::lock_guard guard(m_Lock);
    return read();
  }

  // The login paths and the system dialog change the list while the stream thread and
  // the windows read it.
  mutable std::mutex m_Lock;

  BYTE m_bCurrent = 0;
  BYTE m_bPrevious = 0;
  BYTE m_bCount = 0;
  BYTE m_bCurrentKind2 = 0;
  BYTE m_bCurrentKind4 = 0;
  // Written by the stream thread for every frame that reports the switch.
  std::atomic<BYTE> m_bRetrFlag{0};
  std::array<SlaveEntry, kMaxEntries> m_Entries{};
  CIniSettings* const m_pAlarmSettings = nullptr;
};
