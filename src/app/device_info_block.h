#pragma once

#include <span>

#include "platform/types.h"

namespace tavix::app {

// The device-information record unpacked from its 46 packed bytes into aligned members.
struct DeviceInfoBlock {
  DWORD dw_Info0 = 0;
  DWORD dw_Info1 = 0;
  char ch_FWVersion[4] = {};  // the third value: the firmware version digits
  DWORD dw_Info3 = 0;
  DWORD dw_Info4 = 0;
  BYTE b_Info6[6] = {};
  BYTE b_Info26 = 0;
  DWORD dw_Info27 = 0;
  DWORD dw_Info31 = 0;
  WORD w_Info35 = 0;
  WORD w_Info37 = 0;
  WORD w_Info39 = 0;
  BYTE b_Info41 = 0;
  WORD w_Info42 = 0;
  BYTE b_Info44 = 0;
};

constexpr std::size_t kPackedDeviceInfoSize = 46;

}  // namespace tavix::app

// 1 after unpacking; 0, with the block untouched, when `source` is shorter than the
// packed record.
BOOL UnpackDeviceInfo(std::span<const BYTE> source, tavix::app::DeviceInfoBlock& block);

// The same into the shared state's block.
BOOL UnpackDeviceInfo(std::span<const BYTE> source);
