/*
 * Refills a CPtzSlaveList from the section set. The K47R path resets the list and adds the two
 * "PERI" devices as kind-2 entries. The recorder path adds the 16 "RS485" channels. On
 * multi-channel recorders it starts a fresh kind-2 list. Otherwise it compacts the list and
 * appends kind-4 entries. Each path then reselects a current entry.
 */
#include "sysdlg/pages/general/peripheral_rebuild.h"

#include "ptz/ptz_slave_list.h"
#include "sections/section_fields.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;
using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_KIND4;

namespace tavix::sysdlg {
namespace {

constexpr int kChannels = 16;
constexpr BYTE kPelcoPtz = 18;
constexpr BYTE kPtz = 11;

// Returns 18 when both the device and protocol fields are 1, 11 when only the device field is 1,
// and 0 otherwise. A missing field counts as 0.
BYTE ChannelType(const SectionSet& sections, int channel) {
  const bool device = sections.number(Rs485Device, channel).value_or(0) == 1;
  const bool protocol = sections.number(Rs485Protocol, channel).value_or(0) == 1;
  return device ? (protocol ? kPelcoPtz : kPtz) : 0;
}

DWORD Number(const SectionSet& sections, ts::FieldId id, int index) {
  return static_cast<DWORD>(sections.number(id, index).value_or(0));
}

}  // namespace

void RebuildFromPeripheralSection(CPtzSlaveList& list, const SectionSet& sections, BYTE selectedChannel) {
  list.Reset();
  const std::span<const BYTE> peri = sections.bytes(ts::SectionId::Peri);
  for (int i = 0; i < 2; ++i) {
    const DWORD baud = ts::ReadCode(peri, PeriBaudRate, sections.device(), i).value_or(0);
    list.Add(baud, static_cast<BYTE>(Number(sections, PeriBusId, i)), static_cast<BYTE>(Number(sections, PeriModel, i)),
             SLAVE_KIND2);
  }
  // A selectedChannel of 1 selects entry 0; any other value, including 0, selects entry 1.
  list.MakeCurrent(SLAVE_KIND2, selectedChannel == 1 ? 0 : 1);
}

bool RebuildFromBusDevices(CPtzSlaveList& list, const SectionSet& sections, bool multiChannel) {
  // The current ordinal and kind are noted before Reset or Compact changes the list.
  const BYTE noted = list.CurrentOrdinal();
  const bool kind2Current = (list.GetCurrentEntry().flags & SLAVE_KIND2) != 0;
  if (multiChannel) {
    // The type of the first kind-2 entry is carried over as a leading entry with baud and bus ID
    // 0, ahead of the 16 channels.
    const BYTE kept = list.TypeOfKind2At(0);
    list.Reset();
    list.Add(0, 0, kept, SLAVE_KIND2);
    for (int c = 0; c < kChannels; ++c)
      list.Add(Number(sections, Rs485BaudRate, c), static_cast<BYTE>(Number(sections, Rs485BusId, c)),
               ChannelType(sections, c), SLAVE_KIND2);
    list.MakeCurrent(SLAVE_KIND2, noted);
    return false;
  }
  list.Compact();
  for (int c = 0; c < kChannels; ++c)
    list.Add(Number(sections, Rs485BaudRate, c), static_cast<BYTE>(Number(sections, Rs485BusId, c)),
             ChannelType(sections, c), SLAVE_KIND4);
  // A current kind-2 entry is left as it is. A kind-4 one is reselected only if its noted entry is
  // still a PTZ (type 11 or 18). Otherwise the first kind-2 entry becomes current and the function
  // returns true.
  if (kind2Current) return false;
  const BYTE type = list.TypeOfKind4At(noted);
  if (type == kPtz || type == kPelcoPtz) {
    list.MakeCurrent(SLAVE_KIND4, noted);
    return false;
  }
  list.MakeCurrent(SLAVE_KIND2, 0);
  return true;
}

}  // namespace tavix::sysdlg
