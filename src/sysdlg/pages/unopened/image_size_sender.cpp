/*
 * Writes the video setting page's resolution, bit rate, video type and quality into the ImageSize
 * section's bytes. When the picture size or video type changed, it signals the image thread to
 * reset. Nothing happens unless the page is shown, and the page's save runs first so the record
 * holds the current values. Width and height come from the resolution choice. A size the field
 * refuses falls back to 320 by 240, and the matching app value is updated. The result is 1 only
 * when a reset was signalled.
 */
#include "sysdlg/pages/unopened/image_size_sender.h"

#include "app/kernel_object.h"
#include "app/worker_threads.h"
#include "platform/sync.h"
#include "sections/code_lists.h"
#include "sections/field_descriptor.h"
#include "sections/image_size_block.h"
#include "sections/section_fields.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/pages/unopened/video_setting_page.h"
#include "sysdlg/pages/unopened/video_setting_record.h"
#include "sysdlg/pages/unopened/video_setting_rules.h"

namespace tavix::sysdlg {

using tavix::sections::FieldId;

int SendImageSizeBlock(CSetTesselCmdPage* shown, VideoSettingRecord& record, const ConfigSnapshot& snapshot,
                       SectionSet& sections, KernelObject& app) {
  // Without a shown page the record is not refreshed, so nothing is written and 0 is returned.
  if (shown == nullptr) return 0;
  shown->save();
  const auto block = sections.bytes(tavix::sections::SectionId::ImageSize);
  const auto& device = sections.device();

  const int width = ResolutionWidth(record.m_nResolution);
  // The height also depends on the app's video mode and the record's stored height.
  const int height = ResolutionHeight(record.m_nResolution, app.b_VideoMode.load(), record.m_wHeight);
  const bool widthChanged = width != snapshot.pictureWidth;
  const bool heightChanged = height != snapshot.pictureHeight;
  // A refused width is replaced by 320, and the app's width follows; a refused height is handled
  // the same way with 240.
  if (widthChanged && !tavix::sections::WriteImageWidth(block, device, width)) {
    tavix::sections::WriteImageWidth(block, device, 320);
    app.w_ImageWidth = 320;
  }
  if (heightChanged && !tavix::sections::WriteImageHeight(block, device, height)) {
    tavix::sections::WriteImageHeight(block, device, 240);
    app.w_ImageHeight = 240;
  }

  // A list without a selection leaves its field as it was.
  const auto rate = tavix::sections::ReadCode(block, FieldId::ImageBitRate, device);
  // Written when the section holds no readable rate, or a rate that maps to a different list
  // position.
  if (record.m_nBitRate >= 0 && (!rate || BitRateIndex(*rate) != record.m_nBitRate))
    tavix::sections::WriteNumber(block, FieldId::ImageBitRate, device, record.m_nBitRate);
  const bool typeChanged = record.m_nVideoType >= 0 && record.m_nVideoType != snapshot.videoTypeIndex;
  // The list position is converted to its byte value before writing.
  if (typeChanged) tavix::sections::WriteNumber(block, FieldId::ImageVideoType, device, VideoTypeByte(record.m_nVideoType));
  if (record.m_nQuality >= 0 && record.m_nQuality != snapshot.qualityIndex)
    tavix::sections::WriteNumber(block, FieldId::ImageQuality, device, record.m_nQuality);

  // Changes to bit rate or quality alone write the bytes but return 0 without a reset.
  if (!widthChanged && !heightChanged && !typeChanged) return 0;
  // Signals the reset event, then waits on the feedback event with a limit of 30; the outcome of
  // the wait does not change the result.
  tavix::platform::setEvent(CopyHandleMember(app.h_NotifyGetJPEGImageThreadResetEvent));
  tavix::platform::waitOne(CopyHandleMember(app.h_FeedBackForNotifyResetEvent), 30);
  return 1;
}

}  // namespace tavix::sysdlg
