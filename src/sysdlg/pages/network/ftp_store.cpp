/*
 * Writes the FTP page's changed texts and port into the FTP section and sends the section once if
 * anything was written. A failed send shows 4012. The return is 0 on every path.
 */
#include <optional>

#include "sections/field_descriptor.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/pages/network/ftp_record.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/text_writes.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

int StoreFtp(FtpRecord& record, StoreContext& context) {
  const ConfigSnapshot& snapshot = context.snapshot;
  SectionSet& sections = context.sections;
  // A text that does not fit its field is refused with a message; nothing of the page is sent.
  const std::optional<bool> texts =
      WriteChangedTexts(sections, context.device,
                        {{record.server, snapshot.ftpServer, FtpServer, "Server"},
                         {record.user, snapshot.ftpUser, FtpUser, "UserName"},
                         {record.password, snapshot.ftpPassword, FtpPassword, "Password"},
                         {record.directory, snapshot.ftpDirectory, FtpDirectory, "Directory"}});
  if (!texts) return 0;
  bool written = *texts;
  // The port is compared with the snapshot, not the field, so setting it back to the loaded value
  // writes nothing.
  if (record.port != snapshot.ftpPort) written |= sections.setNumber(FtpPort, record.port);
  if (written && !context.device.SendSection(ts::SectionId::Ftp)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
