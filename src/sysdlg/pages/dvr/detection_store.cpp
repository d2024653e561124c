/*
 * Sends DVRLIVE, then ALARM, each only when its flag is set, through SendFlaggedSections.
 */
#include "sysdlg/pages/dvr/detection_record.h"
#include "sysdlg/pages/dvr/flagged_sends.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {

int StoreDetection(DetectionRecord& record, StoreContext& context) {
  return SendFlaggedSections(context, {{record.liveModified, ts::SectionId::DvrLive},
                                       {record.alarmModified, ts::SectionId::Alarm}});
}

}  // namespace tavix::sysdlg
