/*
 * Runs the same bytes through DecodeFrameHeader and CRtpHeader::ParseFrame. The KernelObject is
 * created once with alarm and multi-channel settings on; only its product id changes per input.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/kernel_object.h"
#include "stream/rtp_header.h"

using tavix::stream::FrameHeaderFields;
using tavix::stream::HeaderParse;

// Feeds arbitrary bytes to the frame-header parser: the first byte picks the layout and
// the model, the rest is the header as read from the socket.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static KernelObject* const app = [] {
    g_lpApp = new KernelObject;
    g_lpApp->CSettingINI.m_bAlarmTriggerRecord = 1;
    g_lpApp->CSettingINI.m_bAlarmAutoSwitchVideo = 1;
    g_lpApp->b_MultiChannel = 1;
    return g_lpApp;
  }();
  if (size == 0) return 0;
  static const char* const kModels[] = {"K41R", "K47R", "P20T", "H61N"};
  // Bits 1 and 2 of the first byte pick the model: 0x05 gives (5 >> 1) & 3 = 2, so "P20T"; bit 0
  // picks the layout and bit 2 is passed to the decoder.
  app->str_ProductID = kModels[data[0] >> 1 & 3];
  CRtpHeader parser;
  parser.m_fNewHeader = data[0] & 1;
  const std::span<const BYTE> header(data + 1, size - 1);

  FrameHeaderFields fields;
  const HeaderParse decoded = DecodeFrameHeader(header, parser.m_fNewHeader != 0, data[0] & 4, &fields);
  // An accepted header must fit the bytes, and a truncated one must need more than they hold.
  if (decoded == HeaderParse::kAccepted && static_cast<std::size_t>(fields.headerLength) > header.size())
    __builtin_trap();
  if (decoded == HeaderParse::kTruncated && static_cast<std::size_t>(fields.headerLength) <= header.size())
    __builtin_trap();

  int headerLength = -1;
  SocketFrameInfo info;
  const HeaderParse parsed = parser.ParseFrame(header, &headerLength, &info);
  // On acceptance, the length returned and the one stored in info must agree.
  if (parsed == HeaderParse::kAccepted && info.dwHeaderLength != static_cast<DWORD>(headerLength)) __builtin_trap();
  return 0;
}
