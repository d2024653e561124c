#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mainwnd/playback_search.h"

class QComboBox;
class QDateEdit;
class QTimeEdit;

namespace tavix::mainwnd {

// A disk the recorder reported: its name and the number a search names it by.
struct DiskChoice {
  std::string name;
  int disk = 0;
};

// "Playback Search": asks a recorder to play back from a time, or from the next event of a channel,
// on one disk or all. A successful event search closes it; a time search or a failed request leaves
// it open for another search. Without the disk list (the query failed) OK stays disabled.
class CPlaybackSearchDlg : public QDialog {
 public:
  // Sends the search; 1 when the device answered 200.
  using Sender = std::function<int(const PlaybackSearch& search)>;

  CPlaybackSearchDlg(std::string_view productId, const std::optional<std::vector<DiskChoice>>& disks, Sender send,
                     QWidget* parent);

  // The search the controls describe.
  PlaybackSearch search() const;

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
