/*
 * Decodes device frame headers in either of two layouts. FieldReader walks the bytes,
 * ReadNewLayout or ReadOldLayout fills a FrameHeaderFields, and DecodeFrameHeader judges the
 * outcome. CRtpHeader::ParseFrame then applies an accepted header: it stores the record, the
 * channel and the title, steps the alarm kind through StepAlarmState and passes the resulting
 * events to the actOnHeader hook. The class also scans for MPEG start codes and steps a toggle
 * state kept in the same alarm word.
 */
#include "stream/rtp_header.h"

#include <bit>
#include <cstring>
#include <string>

#include "stream/stream_hooks.h"

using tavix::stream::ask;
using tavix::stream::FrameHeaderEvents;
using tavix::stream::FrameHeaderFields;
using tavix::stream::HeaderParse;
using tavix::stream::kAlarmKindAlarm;
using tavix::stream::kAlarmKindMotion;
using tavix::stream::kAlarmKindNone;
using tavix::stream::kAlarmKindVideoLoss;
using tavix::stream::streamHooks;
using tavix::stream::UnpackDeviceTime;

namespace tavix::stream {

namespace {

// DecodeFrameHeader rejects a new-layout header whose first little-endian word differs from this.
constexpr WORD kNewHeaderMarker = 1;
constexpr BYTE kExtensionMarker = 0x32;
// Time stamps are multiplied by 5, and 0x33333333 * 5 is 0xFFFFFFFF, so new-layout raw stamps at
// or above this are stored as 0 rather than wrapping.
constexpr DWORD kLargestRawTimeStamp = 0x33333333;

// Reads fields in order and stops at the first one that lies beyond the bytes given.
class FieldReader {
 public:
  explicit FieldReader(std::span<const BYTE> bytes) : bytes_(bytes) {}

  // Once one field fails, every later read fails too, so the layout readers can read without
  // checking; needed_ keeps the end of the first field that did not fit. Example: with 5 bytes,
  // reading u16, u16, u8 and then u16 fails at offset 5 and needed_ becomes 7.
  bool take(std::size_t size, const BYTE** field) {
    if (truncated_ || bytes_.size() - pos_ < size) {
      if (!truncated_) needed_ = pos_ + size;
      truncated_ = true;
      return false;
    }
    *field = bytes_.data() + pos_;
    pos_ += size;
    return true;
  }
  bool u8(BYTE* v) {
    const BYTE* p = nullptr;
    if (!take(1, &p)) return false;
    *v = p[0];
    return true;
  }
  bool u16(WORD* v) {
    const BYTE* p = nullptr;
    if (!take(2, &p)) return false;
    *v = static_cast<WORD>(p[0] | p[1] << 8);
    return true;
  }
  bool u32(DWORD* v) {
    const BYTE* p = nullptr;
    if (!take(4, &p)) return false;
    *v = static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
    return true;
  }
  bool title(char* out) {
    const BYTE* p = nullptr;
    if (!take(16, &p)) return false;
    std::memcpy(out, p, 16);
    return true;
  }
  // The next byte without taking it; at the end of the bytes the header is truncated,
  // since the byte that decides what follows has not arrived yet.
  bool peek(BYTE* v) {
    if (truncated_) return false;
    if (pos_ >= bytes_.size()) {
      needed_ = pos_ + 1;
      truncated_ = true;
      return false;
    }
    *v = bytes_[pos_];
    return true;
  }

  bool truncated() const { return truncated_; }
  int length() const { return static_cast<int>(truncated_ ? needed_ : pos_); }

 private:
  std::span<const BYTE> bytes_;
  std::size_t pos_ = 0;
  std::size_t needed_ = 0;
  bool truncated_ = false;
};

// Eight fixed bytes come first: marker, length, channel byte, shown byte and flags. The optional
// fields then follow in flag-bit order. The marker is read again only to move past it, since the
// probe in DecodeFrameHeader already checked it.
void ReadNewLayout(FieldReader& r, FrameHeaderFields* out) {
  SocketFrameInfo& info = out->info;
  WORD marker = 0;
  WORD length = 0;
  BYTE channel = 0;
  BYTE shown = 0;
  WORD flags = 0;
  r.u16(&marker);
  r.u16(&length);
  r.u8(&channel);
  r.u8(&shown);
  r.u16(&flags);
  info.dwFrameLength = length;
  // The channel is the low nibble and the shown channel the high one; for example, a shown byte of
  // 0x35 gives 3.
  info.bChannel = channel & 0x0F;
  info.bShowChannel = shown >> 4;
  // A has-flag is set only when the whole word arrived.
  if (flags & 0x0002) out->hasMotion = r.u16(&info.wMotionDetect);
  if (flags & 0x0004) out->hasAlarm = r.u16(&info.wAlarmInput);
  if (flags & 0x0008) out->hasVideoLoss = r.u16(&info.wVideoLoss);
  if (flags & 0x0020) {
    DWORD raw = 0;
    if (r.u32(&raw)) info.dwTimeStamp = raw >= kLargestRawTimeStamp ? 0 : raw * 5;
  }
  if (flags & 0x0040) {
    DWORD packed = 0;
    if (r.u32(&packed)) {
      info.stFrameTime = UnpackDeviceTime(packed);
      out->hasDeviceTime = true;
    }
  }
  if (flags & 0x0080) r.title(info.szTitle);
  if (flags & 0x0100) r.u8(&info.bExtra);
  BYTE marker2 = 0;
  // Peeking means the extension block is taken only when its marker byte is there.
  if ((flags & 0x2000) && r.peek(&marker2) && marker2 == kExtensionMarker) {
    BYTE skipped = 0;
    WORD ext = 0;
    // Takes the peeked marker, then skips one byte before the extension word.
    r.u8(&marker2);
    r.u8(&skipped);
    r.u16(&ext);
    if (ext & 0x01) r.u8(&info.bSizeFlag);
    if (ext & 0x02) out->hasRetrState = r.u8(&out->retrState);
    if (ext & 0x10) out->hasCameraState = r.u8(&out->cameraState);
    if (ext & 0x04) info.bNoPicture = 1;
    if (ext & 0x08) out->backupNotice = true;
    // This replaces the shown channel read from the fixed bytes.
    if (ext & 0x20) info.bShowChannel = 16;
  }
}

// A 32-bit mask leads, and fields follow in mask-bit order. The exceptions are the time (0x2000),
// which comes after the 0x0800 byte, and the 0x0400 and 0x1000 bits, which carry no bytes.
void ReadOldLayout(FieldReader& r, FrameHeaderFields* out) {
  SocketFrameInfo& info = out->info;
  DWORD mask = 0;
  r.u32(&mask);
  info.dwMask = mask;
  if (mask & 0x0001) r.u32(&info.dwFrameLength);
  if (mask & 0x0002) r.title(info.szTitle);
  if (mask & 0x0004) {
    const BYTE* retr = nullptr;
    // The retrieval state takes two bytes, and only the first is kept.
    if (r.take(2, &retr)) {
      out->hasRetrState = true;
      out->retrState = retr[0];
    }
  }
  if (mask & 0x0008) r.u8(&info.bSizeFlag);
  if (mask & 0x0010) r.u8(&info.bExtra);
  if (mask & 0x0020) {
    DWORD raw = 0;
    // Unlike the new layout, the old one applies no clamp before scaling.
    if (r.u32(&raw)) info.dwTimeStamp = raw * 5;
  }
  if (mask & 0x0040) r.u8(&info.bChannel);
  if (mask & 0x0080) out->hasAlarm = r.u16(&info.wAlarmInput);
  if (mask & 0x0100) out->hasMotion = r.u16(&info.wMotionDetect);
  if (mask & 0x0200) out->hasVideoLoss = r.u16(&info.wVideoLoss);
  if (mask & 0x0400) out->backupNotice = true;
  if (mask & 0x0800) r.u8(&info.bShowChannel);
  if (mask & 0x2000) {
    DWORD packed = 0;
    if (r.u32(&packed)) {
      info.stFrameTime = UnpackDeviceTime(packed);
      out->hasDeviceTime = true;
    }
  }
  if (mask & 0x1000) info.bNoPicture = 1;
}

}  // namespace

// Fields are taken as bit-slices with no range check. Example: low bits 0x78F give minute 0x78F >>
// 6 = 30 and second 0x78F & 0x3F = 15.
SYSTEMTIME UnpackDeviceTime(DWORD packed) {
  SYSTEMTIME t;
  t.wYear = static_cast<WORD>((packed >> 26) + 2000);
  t.wMonth = static_cast<WORD>((packed >> 22) & 0x0F);
  t.wDay = static_cast<WORD>((packed >> 17) & 0x1F);
  t.wHour = static_cast<WORD>((packed >> 12) & 0x1F);
  t.wMinute = static_cast<WORD>((packed >> 6) & 0x3F);
  t.wSecond = static_cast<WORD>(packed & 0x3F);
  return t;
}

HeaderParse DecodeFrameHeader(std::span<const BYTE> bytes, bool newHeader, bool p20t, FrameHeaderFields* out) {
  *out = FrameHeaderFields{};
  FieldReader reader(bytes);
  if (newHeader) {
    WORD marker = 0;
    // A separate probe checks the marker without moving the main reader. With fewer than 2 bytes
    // the probe fails, and the layout read reports truncation.
    FieldReader probe(bytes);
    if (probe.u16(&marker) && marker != kNewHeaderMarker) return HeaderParse::kRejected;
    ReadNewLayout(reader, out);
  } else {
    ReadOldLayout(reader, out);
  }
  // This is set even for a truncated header, where it is the byte count still needed.
  out->headerLength = reader.length();
  if (reader.truncated()) return HeaderParse::kTruncated;
  out->info.dwHeaderLength = static_cast<DWORD>(out->headerLength);
  // The new layout's length field includes the header here; for example, 1040 with a 16-byte
  // header leaves 1024.
  if (newHeader && p20t) out->info.dwFrameLength -= out->info.dwHeaderLength;
  return HeaderParse::kAccepted;
}

}  // namespace tavix::stream

int CRtpHeader::Parse(const BYTE* header, std::size_t available, int* headerLength, SocketFrameInfo* info) {
  // The outcome is dropped. On rejection, headerLength and info are left as they were.
  ParseFrame(std::span<const BYTE>(header, available), headerLength, info);
  return 1;
}

HeaderParse CRtpHeader::ParseFrame(std::span<const BYTE> header, int* headerLength, SocketFrameInfo* info) {
  // This is cleared first, so a rejected or truncated header leaves a zeroed record, and
  // ToggleAlarmState then sees status 0.
  m_RTPH_Struct = SocketFrameInfo{};
  FrameHeaderFields fields;
  const HeaderParse result =
      DecodeFrameHeader(header, m_fNewHeader.load() != 0, ask(streamHooks().headerInFrameLength), &fields);
  if (result == HeaderParse::kRejected) return result;
  *headerLength = fields.headerLength;
  // A header cut off by the end of the read is refused before anything acts on it.
  if (result == HeaderParse::kTruncated) return result;
  m_RTPH_Struct = fields.info;
  m_bHeaderNumber = fields.info.bChannel;
  {
    // The title is copied under the lock that CurrentTitle also takes, so a reader never sees half
    // a title.
    std::lock_guard guard(titleLock_);
    std::memcpy(title_, fields.info.szTitle, sizeof title_);
  }
  const FrameHeaderEvents events = StepAlarmState(fields);
  // An empty hook is skipped; the alarm state has already been stepped either way.
  if (const auto& act = streamHooks().actOnHeader) act(events);
  *info = m_RTPH_Struct;
  return result;
}

// The three words are walked in the layout's order. A present word becomes m_wAlarmData and the
// current kind, so the last present word wins. An absent word whose kind is current clears that
// kind and reports the end. Example: a new-layout header with motion 0x0004 and alarm 0 leaves
// alarm as the kind with word 0, eventRaised true and motionChannel 3.
FrameHeaderEvents CRtpHeader::StepAlarmState(const FrameHeaderFields& fields) {
  FrameHeaderEvents events;
  struct EventWord {
    bool present;
    WORD word;
    DWORD kind;
  };
  const SocketFrameInfo& info = fields.info;
  const EventWord motion{fields.hasMotion, info.wMotionDetect, kAlarmKindMotion};
  const EventWord alarm{fields.hasAlarm, info.wAlarmInput, kAlarmKindAlarm};
  const EventWord videoLoss{fields.hasVideoLoss, info.wVideoLoss, kAlarmKindVideoLoss};
  const EventWord newOrder[] = {motion, alarm, videoLoss};
  const EventWord oldOrder[] = {alarm, motion, videoLoss};
  for (const EventWord& e : m_fNewHeader.load() ? newOrder : oldOrder) {
    if (e.present) {
      m_wAlarmData = e.word;
      m_dwAlarmKind = e.kind;
      events.eventPresent = true;
      if (e.word != 0) events.eventRaised = true;
    } else if (m_dwAlarmKind == e.kind) {
      m_dwAlarmKind = kAlarmKindNone;
      events.eventEnded = true;
    }
    if (e.kind == kAlarmKindMotion && e.present && e.word != 0)
      events.motionChannel = static_cast<BYTE>(std::countr_zero(static_cast<unsigned>(e.word)) + 1);
  }
  if (fields.hasRetrState) events.retrState = fields.retrState;
  if (fields.hasDeviceTime) events.deviceTime = info.stFrameTime;
  events.backupNotice = fields.backupNotice;
  if (fields.hasCameraState) events.cameraState = fields.cameraState;
  return events;
}

// exchange reads and clears in one step, against the parser thread writing the word.
BOOL CRtpHeader::ClearAlarmState() { return m_wAlarmData.exchange(0) != 0 ? 1 : 0; }

std::string CRtpHeader::CurrentTitle() const {
  std::lock_guard guard(titleLock_);
  // The 16 title bytes need not end in a terminator.
  return std::string(title_, strnlen(title_, sizeof title_));
}

int CRtpHeader::FindStreamStartCode(const BYTE* data, int length, int* scanned) const {
  constexpr int kReach = 50;
  // For each byte whose successor has top bits 10, the inner loop tries up to 50 start positions,
  // stopping where fewer than 4 bytes remain. A failed search leaves `scanned` untouched.
  for (int i = 0; i + 1 < length; ++i) {
    if ((data[i + 1] & 0xC0) != 0x80) continue;
    for (int j = i + 1; j <= i + kReach && j + 4 <= length; ++j) {
      const BYTE id = data[j + 2];
      if (data[j] == 0 && data[j + 1] == 0 && (id == 0xC0 || id == 0xD0 || id == 0xE0) && data[j + 3] == 1) {
        *scanned = length;
        return 1;
      }
    }
  }
  return 0;
}

int CRtpHeader::ToggleAlarmState() {
  const WORD status = m_RTPH_Struct.wStatus;
  const bool bit0 = status & 1;
  const bool bit1 = status & 2;
  const WORD state = m_wAlarmData;
  if (!m_fToggleMode) {
    // Outside toggle mode, only a word equal to 15 is cleared.
    if (state != 15) return 0;
    m_wAlarmData = 0;
    return 1;
  }
  switch (state) {
    case 0:
      // From state 0 this returns 1 even when neither status bit is set and nothing changes.
      if (bit0)
        m_wAlarmData = 1;
      else if (bit1)
        m_wAlarmData = 2;
      return 1;
    case 1:
      // State 1 moves to 2 only when bit 1 is set and bit 0 is clear.
      if (bit0 || !bit1) return 0;
      m_wAlarmData = 2;
      return 1;
    case 2:
      // State 2 moves to 1 whenever bit 0 is set, whatever bit 1 is.
      if (!bit0) return 0;
      m_wAlarmData = 1;
      return 1;
    default:
      return 0;
  }
}
