/*
 * Unpacks the device's packed information record field by field at fixed byte offsets, since its
 * members sit at unaligned places such as 27 and 35.
 */
#include "app/device_info_block.h"

#include "app/kernel_object.h"

#include <cstring>

using tavix::app::DeviceInfoBlock;
using tavix::app::kPackedDeviceInfoSize;

namespace {

// The packed record is little-endian, as the device writes it.
DWORD readDword(std::span<const BYTE> s, std::size_t at) {
  // Bytes 01 02 03 04 at `at` read as 0x04030201.
  return DWORD{s[at]} | DWORD{s[at + 1]} << 8 | DWORD{s[at + 2]} << 16 | DWORD{s[at + 3]} << 24;
}

WORD readWord(std::span<const BYTE> s, std::size_t at) { return static_cast<WORD>(s[at] | s[at + 1] << 8); }

}  // namespace

BOOL UnpackDeviceInfo(std::span<const BYTE> source, DeviceInfoBlock& block) {
  // Checked once up front, so every offset read below stays inside the span.
  if (source.size() < kPackedDeviceInfoSize) return 0;
  block.dw_Info0 = readDword(source, 0);
  block.dw_Info1 = readDword(source, 4);
  std::memcpy(block.ch_FWVersion, source.data() + 8, sizeof block.ch_FWVersion);
  block.dw_Info3 = readDword(source, 12);
  block.dw_Info4 = readDword(source, 16);
  std::memcpy(block.b_Info6, source.data() + 20, sizeof block.b_Info6);
  block.b_Info26 = source[26];
  block.dw_Info27 = readDword(source, 27);
  block.dw_Info31 = readDword(source, 31);
  block.w_Info35 = readWord(source, 35);
  block.w_Info37 = readWord(source, 37);
  block.w_Info39 = readWord(source, 39);
  block.b_Info41 = source[41];
  block.w_Info42 = readWord(source, 42);
  block.b_Info44 = source[44];
  return 1;
}

// Writes straight into g_lpApp->st_DeviceInfo, so the shared state must exist.
BOOL UnpackDeviceInfo(std::span<const BYTE> source) { return UnpackDeviceInfo(source, g_lpApp->st_DeviceInfo); }
