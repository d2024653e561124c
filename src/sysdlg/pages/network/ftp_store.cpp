#include "sections/field_descriptor.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/pages/network/ftp_record.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

int StoreFtp(FtpRecord& record, StoreContext& context) {
  const ConfigSnapshot& snapshot = context.snapshot;
  SectionSet& sections = context.sections;
  struct TextField {
    ts::FieldId id;
    const std::string& value;
    const std::string& was;
  };
  const TextField texts[] = {{FtpServer, record.server, snapshot.ftpServer},
                             {FtpUser, record.user, snapshot.ftpUser},
                             {FtpPassword, record.password, snapshot.ftpPassword},
                             {FtpDirectory, record.directory, snapshot.ftpDirectory}};
  bool written = false;
  // A text that does not fit its field is left as the device has it.
  for (const TextField& text : texts)
    if (text.value != text.was) written |= sections.setText(text.id, text.value);
  if (record.port != snapshot.ftpPort) written |= sections.setNumber(FtpPort, record.port);
  if (written && !context.device.SendSection(ts::SectionId::Ftp)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
