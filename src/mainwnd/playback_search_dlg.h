#pragma once

#include <QDate>
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mainwnd/playback_search.h"
#include "platform/types.h"

class QComboBox;
class QDateEdit;
class QTimeEdit;

namespace tavix::mainwnd {

// A disk the recorder reported: its name and the number a search names it by.
struct DiskChoice {
  std::string name;
  int disk = 0;
};

// The date a device time names, when it names one the search can start at (none before the first
// picture brought the device's time).
std::optional<QDate> DeviceDate(const SYSTEMTIME& deviceTime);

// "Playback Search": asks a recorder to play back from a time, or from the next event of a channel,
// on one disk or all. A successful event search closes it; a time search or a failed request leaves
// it open for another search. Without the disk list (the query failed) OK stays disabled. It starts
// at today's date, midnight.
class CPlaybackSearchDlg : public QDialog {
 public:
  // Sends the search; 1 when the device answered 200.
  using Sender = std::function<int(const PlaybackSearch& search)>;

  CPlaybackSearchDlg(std::string_view productId, const std::optional<std::vector<DiskChoice>>& disks, Sender send,
                     QWidget* parent);

  // The search the controls describe.
  PlaybackSearch search() const;
  // Starts the search at this date rather than today.
  void StartAt(QDate date);

 private:
  void OnSelchangeSearchType();
  void OnOK();

  Sender send_;
  QComboBox* searchType_;
  QComboBox* disk_;
  QComboBox* channel_;
  QComboBox* eventType_;
  QDateEdit* date_;
  QTimeEdit* time_;
};

}  // namespace tavix::mainwnd
