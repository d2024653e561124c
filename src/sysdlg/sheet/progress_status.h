#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/types.h"

namespace tavix::sysdlg {

// Request codes of the progress record.
inline constexpr int PROGRESS_END = 0;  // ends the progress thread
inline constexpr int PROGRESS_SHOW = 1;
inline constexpr int PROGRESS_RANGE = 2;
inline constexpr int PROGRESS_POS = 3;
inline constexpr int PROGRESS_HIDE = 4;

// The sheet's progress record and its progress thread. Writers on any thread hand one request at
// a time to the thread (the done semaphore admits one, the request semaphore wakes the thread); the
// thread only stores the bar's state and asks for a repaint, so it never waits for the GUI thread.
class ProgressStatus {
 public:
  // `repaint` runs on the progress thread after each request that changes the picture (true: the
  // whole sheet, after a hide); it must return at once.
  explicit ProgressStatus(std::function<void(bool wholeSheet)> repaint);
  // Ends the thread (code 0) and joins it.
  ~ProgressStatus();
  ProgressStatus(const ProgressStatus&) = delete;
  ProgressStatus& operator=(const ProgressStatus&) = delete;

  // Starts the progress thread; false when it could not start (writes then return at once).
  bool Start();

  // A writer's request: waits until the previous one was taken, then hands this one over. Returns
  // at once once the record is closed, and wakes when it closes while waiting.
  void Write(int code, int value = 0);

  // No request is taken any more (the sheet's window has ended).
  void Close();
  bool closed() const { return closed_; }

  // The bar as the progress thread left it.
  int range() const { return range_; }
  int position() const { return position_; }
  bool shown() const { return shown_; }

 private:
  DWORD ThreadBody();
  void Act(int code, int value);

  std::function<void(bool)> repaint_;
  HANDLE request_;
  HANDLE done_;
  HANDLE thread_;
  std::atomic<int> state_{0};
  std::atomic<int> value_{0};
  std::atomic<bool> closed_{false};
  std::atomic<int> range_{0};
  std::atomic<int> position_{0};
  std::atomic<bool> shown_{false};
};

// The open sheet's record (g_lpProgressStatus): set when a sheet opens, cleared when its object
// goes. Null while no sheet has one.
std::shared_ptr<ProgressStatus> CurrentProgressStatus();
void SetCurrentProgressStatus(std::shared_ptr<ProgressStatus> status);
// Forgets `status` when it is still the current one.
void ClearCurrentProgressStatus(const ProgressStatus* status);

// Writes to the open sheet's record; does nothing without one.
void WriteProgress(int code, int value = 0);

}  // namespace tavix::sysdlg
