/*
 * Sends the DVR page's sections through the shared flagged sender: "DVRLIVE", then "DVRREC", each
 * only when an edit raised its flag.
 */
#include "sysdlg/pages/dvr/camera_record.h"
#include "sysdlg/pages/dvr/flagged_sends.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {

int StoreCamera(CameraRecord& record, StoreContext& context) {
  return SendFlaggedSections(context, {{record.liveModified, ts::SectionId::DvrLive},
                                       {record.recordModified, ts::SectionId::DvrRec}});
}

}  // namespace tavix::sysdlg
