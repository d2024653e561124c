#include "sysdlg/pages/dvr/device_record.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

int StoreDevice(DeviceRecord& record, StoreContext& context) {
  context.marks.deviceListChanged = false;
  if (!record.modified) return 1;
  SectionSet& sections = context.sections;
  // Only values that differ are written, so a stored byte outside the page's choices stays as it is.
  auto put = [&sections](ts::FieldId field, std::int64_t value, int channel) {
    if (sections.number(field, channel) != value) sections.setNumber(field, value, channel);
  };
  for (int ch = 0; ch < kBusChannels; ++ch) {
    const BusDevice& device = record.channels[ch];
    put(Rs485Device, device.type, ch);
    put(Rs485BusId, device.id, ch);
    put(Rs485Protocol, device.protocol, ch);
    put(Rs485BaudRate, device.baudRate, ch);
  }
  context.marks.deviceListChanged = true;
  if (context.device.SendSection(ts::SectionId::Rs485)) return 1;
  context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
