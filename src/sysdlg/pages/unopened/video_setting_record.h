#pragma once

#include <cstdint>

#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The Video Setting page's choices as list positions (-1 for none) and the picture size it read.
struct VideoSettingRecord : PageRecord {
  std::int32_t m_nResolution = -1;
  std::int32_t m_nVideoType = -1;
  std::int32_t m_nQuality = -1;
  std::int32_t m_nBitRate = -1;
  std::uint16_t m_wWidth = 0;
  std::uint16_t m_wHeight = 0;
};

}  // namespace tavix::sysdlg
