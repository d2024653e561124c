/*
 * Passes the DvrLive and Alarm sections, with the record's two modified flags, to
 * SendFlaggedSections and returns its result.
 */
#include "sysdlg/pages/recorder/detection_record.h"
#include "sysdlg/sheet/flagged_sends.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {

int StoreDetection(DetectionRecord& record, StoreContext& context) {
  return SendFlaggedSections(context, {{record.liveModified, ts::SectionId::DvrLive},
                                       {record.alarmModified, ts::SectionId::Alarm}});
}

}  // namespace tavix::sysdlg
