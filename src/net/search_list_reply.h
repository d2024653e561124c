#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace tavix::net {

// One recording as a recorder lists it: 16 bytes, of which the event code and the time
// (bytes 7-13) are read.
struct SearchListRecord {
  std::array<BYTE, 16> bytes{};

  BYTE event_code() const { return bytes[7]; }
  int year() const { return 2000 + bytes[8]; }
  BYTE month() const { return bytes[9]; }
  BYTE day() const { return bytes[10]; }
  BYTE hour() const { return bytes[11]; }
  BYTE minute() const { return bytes[12]; }
  BYTE second() const { return bytes[13]; }
};

// The most records taken from one page.
inline constexpr std::size_t kSearchPageMaxRecords = 127;
// A page is read whole (its 16-bit byte count can claim up to 65535 bytes) so a short
// body is told from a long one.
inline constexpr DWORD kSearchPageCapacity = 4 + 65535;

// One page of "/GetSearchList.cgi": bytes 2-3 the record bytes that follow (little-
// endian), then the records. Nothing when the body is under 4 bytes or holds fewer
// bytes than its count claims; otherwise the first count / 16 records, at most 127.
std::optional<std::vector<SearchListRecord>> ParseSearchListPage(std::string_view body);

enum class EventClass { None, Alarm, Motion, Timer, Manual, System };

EventClass EventClassOf(BYTE code);
// 1-16 for alarm and motion recordings, 0 (all channels) for the others.
int EventChannelOf(BYTE code);

// The list types of the search, in the order of the "List Type :" box.
struct SearchListType {
  const char* text;
  int typeCode;  // sent as "TYPE"
  const char* caption;
};
inline constexpr SearchListType kSearchListTypes[] = {
    {"ALL", 8, "Full Record List"},
    {"MANUAL", 3, "Manual Record List"},
    {"SYSTEM", 15, "System Record List"},
    {"ALARM", 0, "Alarm Record List"},
    {"MOTION", 1, "Motion Record List"},
};

// The texts of one row of the record list.
struct RecordCells {
  std::string number;
  std::string event;
  std::string channel;
  std::string time;
};

RecordCells RecordCellsOf(const SearchListRecord& record, int rowNumber);

// What picking a recording from the disk at list index `hddIndex` hands the backup page:
// the kind in "TYPE" numbers (0 alarm, 1 motion, 3 manual, 15 system; 0 for timer and
// unknown recordings), the time as the record has it (year minus 2000) and the channel
// (1-16 for alarm and motion recordings, 0 for all channels).
struct RecordingPick {
  BYTE kind = 0;
  BYTE year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  BYTE hddIndex = 0;
  BYTE channel = 0;
};
RecordingPick PickRecording(const SearchListRecord& record, BYTE hddIndex);

// The record list's filters, one per event class; a timer recording shows only when
// all four are set, a recording of no class never.
struct RecordFilters {
  bool alarm = false;
  bool manual = false;
  bool motion = false;
  bool system = false;
};

bool PassesFilters(const RecordFilters& filters, BYTE code);

// The positions in `records` of the rows a filtered list shows, in order; row i of the
// list is the recording at the i-th position.
std::vector<std::size_t> VisibleRecords(const std::vector<SearchListRecord>& records, const RecordFilters& filters);

// The filters a list type opens with, and which of their boxes it greys.
struct ListTypeFilters {
  RecordFilters on;
  RecordFilters disabled;
};
ListTypeFilters FiltersForListType(int listType);

}  // namespace tavix::net
