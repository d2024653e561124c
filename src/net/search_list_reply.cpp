/*
 * Turns one page of a recorder's search list into 16-byte records and works out what the record
 * list shows for each one and what it hands on. Every later step sorts a record by its event code
 * through EventClassOf. That class decides the row's texts, the kind number passed on when a
 * recording is picked, and whether the row passes the filters. VisibleRecords maps list rows to
 * record positions, using the filters that FiltersForListType gives each list type.
 */
#include "net/search_list_reply.h"

#include <cstdio>

namespace tavix::net {

std::optional<std::vector<SearchListRecord>> ParseSearchListPage(std::string_view body) {
  if (body.size() < 4) return std::nullopt;
  // Bytes 2 and 3 are read little-endian, so 0x40, 0x00 claim 64 record bytes.
  const std::size_t claimed = static_cast<BYTE>(body[2]) | (static_cast<std::size_t>(static_cast<BYTE>(body[3])) << 8);
  // The subtraction cannot wrap because the body has at least 4 bytes at this point. A claim that
  // runs past the body's end rejects the whole page.
  if (claimed > body.size() - 4) return std::nullopt;
  // Bytes that do not fill a whole record are dropped: a claim of 70 gives 4 records, and a claim
  // of 65535 gives 4095, which the next line cuts to 127.
  std::size_t count = claimed / 16;
  if (count > kSearchPageMaxRecords) count = kSearchPageMaxRecords;
  std::vector<SearchListRecord> records(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Record i starts at byte 4 + 16*i, and the length check above keeps every read inside the
    // body.
    for (std::size_t b = 0; b < 16; ++b) records[i].bytes[b] = static_cast<BYTE>(body[4 + 16 * i + b]);
  }
  return records;
}

// Codes 0-15 are alarms and 16-31 are motion. Of the higher codes only 32, 48 and 240 have a
// class; every other code is None.
EventClass EventClassOf(BYTE code) {
  if (code < 16) return EventClass::Alarm;
  if (code < 32) return EventClass::Motion;
  switch (code) {
    case 32: return EventClass::Timer;
    case 48: return EventClass::Manual;
    case 240: return EventClass::System;
    default: return EventClass::None;
  }
}

int EventChannelOf(BYTE code) {
  auto kind = EventClassOf(code);
  // The low four bits pick the channel, so motion code 19 gives channel 4 and alarm code 5 gives
  // channel 6.
  return kind == EventClass::Alarm || kind == EventClass::Motion ? code % 16 + 1 : 0;
}

RecordCells RecordCellsOf(const SearchListRecord& record, int rowNumber) {
  RecordCells cells;
  char text[64];
  std::snprintf(text, sizeof text, "%2d", rowNumber);
  cells.number = text;
  // The channel text is formatted before the switch and copied into the cells inside it, because
  // the buffer is reused for the time below. A None code leaves both event and channel empty.
  std::snprintf(text, sizeof text, "%2d", EventChannelOf(record.event_code()));
  switch (EventClassOf(record.event_code())) {
    case EventClass::Alarm: cells.event = "ALARM"; cells.channel = text; break;
    case EventClass::Motion: cells.event = "MOTION"; cells.channel = text; break;
    case EventClass::Timer: cells.event = "TIMER"; cells.channel = "ALL"; break;
    case EventClass::Manual: cells.event = "MANUAL"; cells.channel = "ALL"; break;
    case EventClass::System: cells.event = "SYSTEM"; cells.channel = "ALL"; break;
    case EventClass::None: break;
  }
  // The year is 2000 plus byte 8, padded to four digits. Every other field gets two digits, so
  // month 3 prints as 03.
  std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d  %.2d:%.2d:%.2d", record.year(), record.month(), record.day(),
                record.hour(), record.minute(), record.second());
  cells.time = text;
  return cells;
}

RecordingPick PickRecording(const SearchListRecord& record, BYTE hddIndex) {
  RecordingPick pick;
  pick.hddIndex = hddIndex;
  const BYTE code = record.event_code();
  switch (EventClassOf(code)) {
    case EventClass::Alarm: pick.kind = 0; break;
    case EventClass::Motion: pick.kind = 1; break;
    case EventClass::Manual: pick.kind = 3; break;
    case EventClass::System: pick.kind = 15; break;
    // Timer and None leave kind at its default 0, the same number an alarm gets.
    case EventClass::Timer:
    case EventClass::None: break;
  }
  pick.channel = static_cast<BYTE>(EventChannelOf(code));
  // The raw bytes are passed on, so the year stays as stored, without the 2000 that year() adds.
  pick.year = record.bytes[8];
  pick.month = record.bytes[9];
  pick.day = record.bytes[10];
  pick.hour = record.bytes[11];
  pick.minute = record.bytes[12];
  pick.second = record.bytes[13];
  return pick;
}

bool PassesFilters(const RecordFilters& f, BYTE code) {
  switch (EventClassOf(code)) {
    case EventClass::Alarm: return f.alarm;
    case EventClass::Motion: return f.motion;
    case EventClass::Manual: return f.manual;
    case EventClass::System: return f.system;
    // A timer recording has no filter of its own, so it shows only while all four filters are set.
    case EventClass::Timer: return f.alarm && f.manual && f.motion && f.system;
    case EventClass::None: return false;
  }
  return false;
}

std::vector<std::size_t> VisibleRecords(const std::vector<SearchListRecord>& records, const RecordFilters& filters) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (PassesFilters(filters, records[i].event_code())) rows.push_back(i);
  }
  return rows;
}

// Indexed in kSearchListTypes order. The fields run alarm, manual, motion, system, so case 1 turns
// on manual and greys the other three. Case 0 turns on all four and greys none, and an unknown
// index turns none on and greys none.
ListTypeFilters FiltersForListType(int listType) {
  const RecordFilters all{true, true, true, true};
  switch (listType) {
    case 0: return {all, {}};
    case 1: return {{false, true, false, false}, {true, false, true, true}};
    case 2: return {{false, false, false, true}, {true, true, true, false}};
    case 3: return {{true, false, false, false}, {false, true, true, true}};
    case 4: return {{false, false, true, false}, {true, true, false, true}};
    default: return {};
  }
}

}  // namespace tavix::net
