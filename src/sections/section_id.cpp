/*
 * Gives each section its size in bytes, looked up in the transfer's option table by the section's
 * option number.
 */
#include "sections/section_id.h"

#include "net/sys_cfg_sections.h"

using tavix::net::SYSCFG_ALL;
using tavix::net::SYSCFG_DNS;
using tavix::net::SYSCFG_IMG;
using tavix::net::SYSCFG_INF;
using tavix::net::SYSCFG_IP;
using tavix::net::SYSCFG_ONLINE;
using tavix::net::SYSCFG_PERI;
using tavix::net::SYSCFG_PPPOE;

namespace tavix::sections {

// Ties the enum values to the transfer's option constants, so a change on either side fails the
// build.
static_assert(static_cast<BYTE>(SectionId::Inf) == SYSCFG_INF && static_cast<BYTE>(SectionId::Ip) == SYSCFG_IP &&
              static_cast<BYTE>(SectionId::Dns) == SYSCFG_DNS && static_cast<BYTE>(SectionId::Pppoe) == SYSCFG_PPPOE &&
              static_cast<BYTE>(SectionId::Img) == SYSCFG_IMG && static_cast<BYTE>(SectionId::Online) == SYSCFG_ONLINE &&
              static_cast<BYTE>(SectionId::Peri) == SYSCFG_PERI);

std::size_t SectionSize(SectionId id) {
  // The image-size block has a fixed local size and is answered before the option table is
  // consulted.
  if (id == SectionId::ImageSize) return kImageSizeBlockBytes;
  const auto option = static_cast<BYTE>(id);
  return option < SYSCFG_ALL ? SysCfgOptionTable[option].size : 0;
}

}  // namespace tavix::sections
