#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "platform/types.h"
#include "stream/socket_frame_info.h"

namespace tavix::stream {

// How a frame header turned out.
enum class HeaderParse {
  kAccepted,
  kRejected,   // the new layout's marker word is not 1: nothing was read or done
  kTruncated,  // the header claims more bytes than were given: nothing was done
};

// Everything one frame header carries, before the parser acts on it.
struct FrameHeaderFields {
  SocketFrameInfo info;
  // Bytes the header took; for a truncated header, the bytes it needs at least.
  int headerLength = 0;
  bool hasMotion = false;
  bool hasAlarm = false;
  bool hasVideoLoss = false;
  bool hasRetrState = false;
  BYTE retrState = 0;
  bool hasCameraState = false;
  BYTE cameraState = 0;
  bool hasDeviceTime = false;
  bool backupNotice = false;
};

// Reads one frame header in the new (`newHeader`) or the old layout from at most
// `bytes.size()` bytes. A P20T counts its header into the new layout's length field.
HeaderParse DecodeFrameHeader(std::span<const BYTE> bytes, bool newHeader, bool p20t, FrameHeaderFields* out);

// The device's packed date and time: year - 2000 in bits 31-26, month 25-22, day 21-17,
// hour 16-12, minute 11-6, second 5-0.
SYSTEMTIME UnpackDeviceTime(DWORD packed);

// Event kinds of m_dwAlarmKind.
constexpr DWORD kAlarmKindNone = 0;
constexpr DWORD kAlarmKindAlarm = 0x80;
constexpr DWORD kAlarmKindMotion = 0x100;
constexpr DWORD kAlarmKindVideoLoss = 0x200;

// What an accepted header reports for the session to act on, once the parser has
// stepped its own alarm word.
struct FrameHeaderEvents {
  bool eventPresent = false;  // an alarm, motion or video-loss word came
  bool eventRaised = false;   // one of them was not 0
  bool eventEnded = false;    // the kind of event last reported came no more
  // The channel of the lowest motion bit (from 1), when the motion word was not 0.
  std::optional<BYTE> motionChannel;
  std::optional<BYTE> retrState;
  std::optional<SYSTEMTIME> deviceTime;
  bool backupNotice = false;
  std::optional<BYTE> cameraState;
};

}  // namespace tavix::stream

// The live stream's frame-header parser. Runs on the stream's get thread, keeps the
// alarm word the headers report and hands what each header reports to the session
// (the stream hooks' actOnHeader): alarm sound and recording, the channel switch on
// motion, the device clock, the R.E.T.R. state and the camera state. Whether the
// device counts the header into the frame length is the hooks' headerInFrameLength.
class CRtpHeader {
 public:
  // Parses the header at `header`, of which `available` bytes were received. Returns 1.
  // For an accepted or truncated header, writes the header length (for a truncated one,
  // a length above `available`); for an accepted one, also copies the record to `info`.
  int Parse(const BYTE* header, std::size_t available, int* headerLength, SocketFrameInfo* info);
  // The same with the outcome, for the frame assembler.
  tavix::stream::HeaderParse ParseFrame(std::span<const BYTE> header, int* headerLength, SocketFrameInfo* info);

  // Clears the alarm word; 1 when one was set.
  BOOL ClearAlarmState();

  // The camera title of the last accepted header (up to 16 characters), for the
  // painter on another thread.
  std::string CurrentTitle() const;

  // Looks for an MPEG start code 00 00 C0/D0/E0 01 within 50 bytes after each byte whose
  // top two bits are 10; 1 (and `scanned` = length) when one is found.
  int FindStreamStartCode(const BYTE* data, int length, int* scanned) const;

  // Steps the alarm word through its toggle states by bits 0 and 1 of the last
  // header's status word; 1 when it changed.
  int ToggleAlarmState();

  WORD w_Reserved = 0;
  // The event word of the last header that carried one; the main window reads it.
  std::atomic<WORD> m_wAlarmData{0};
  // The channel number of the last accepted header (4 bits in the new layout, 8 in the
  // old), which the main window shows beside the online-user icon.
  std::atomic<BYTE> m_bHeaderNumber{0};
  DWORD m_fToggleMode = 0;
  DWORD m_dwReserved = 0;
  SocketFrameInfo m_RTPH_Struct;
  DWORD m_dwAlarmKind = tavix::stream::kAlarmKindNone;
  std::atomic<BOOL> m_fNewHeader{0};

 private:
  tavix::stream::FrameHeaderEvents StepAlarmState(const tavix::stream::FrameHeaderFields& fields);

  mutable std::mutex titleLock_;
  char title_[16] = {};
};
