/*
 * Turns a recording picked in the record list into the pending request the network-backup page
 * takes over. The event code of the record decides the kind and, for alarm and motion events only,
 * the channel; the recording's start time is copied from the record bytes.
 */
#include "app/pending_backup_request.h"

tavix::app::PendingBackupRequest g_PendingBackupRequest;

namespace tavix::app {

PendingBackupRequest PickRecording(const tavix::net::SearchListRecord& record, BYTE hddIndex) {
  using tavix::net::EventClass;
  PendingBackupRequest request;
  request.byHddIndex = hddIndex;
  const BYTE code = record.event_code();
  // Timer and unclassified recordings keep kind 0 and channel 0, so only the channel tells them
  // from an alarm recording.
  switch (tavix::net::EventClassOf(code)) {
    case EventClass::Alarm: request.byKind = 0; request.byChannel = static_cast<BYTE>(tavix::net::EventChannelOf(code)); break;
    case EventClass::Motion: request.byKind = 1; request.byChannel = static_cast<BYTE>(tavix::net::EventChannelOf(code)); break;
    case EventClass::Manual: request.byKind = 3; break;
    case EventClass::System: request.byKind = 15; break;
    case EventClass::Timer:
    case EventClass::None: break;
  }
  // Bytes 8 to 13 of the record are copied as they are, year first, so the year keeps the record's
  // own minus-2000 form.
  request.byYear = record.bytes[8];
  request.byMonth = record.bytes[9];
  request.byDay = record.bytes[10];
  request.byHour = record.bytes[11];
  request.byMinute = record.bytes[12];
  request.bySecond = record.bytes[13];
  request.bValid = 1;
  return request;
}

}  // namespace tavix::app
