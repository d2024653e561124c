#pragma once

#include <map>
#include <string>
#include <vector>

namespace tavix::devsim {

// What a recorder keeps on its disks and reports of its clock and record settings.
struct RecorderOptions {
  std::vector<int> disks{0};  // disk numbers present, 0-255
  int hddFlag = 0;            // byte 32 of the disk-list reply
  int hddReplyBytes = 33;     // bytes of the disk-list reply actually sent (a short reply below 33)
  int recordings = 44;        // recordings per disk
  int searchPageSize = 20;    // records per search-list page
  int searchOverclaim = 0;    // records a page's byte count claims beyond those it holds
  bool longKeysFirst = false; // date and record replies put the longer keys first
  int supportMode = 7;        // picture sizes offered: bit 0 frame, 1 field, 2 CIF
  int supportIpsShare = 3;    // 3 opens the FIX/GROUP choice
  std::map<std::string, long> values;  // date and record reply values that replace the defaults
};

// "KEY=N": a date or record reply value; false for an unknown key or a value that is not a number.
bool setRecorderValue(RecorderOptions& options, const std::string& text);

// "0,2,4": the disk numbers present; false when one is not 0-255.
bool setDiskList(RecorderOptions& options, const std::string& text);

}  // namespace tavix::devsim
