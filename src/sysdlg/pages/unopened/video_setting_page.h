#pragma once

#include "sysdlg/sheet/page_contract.h"
#include "sysdlg/pages/unopened/video_setting_record.h"

class QComboBox;
class QLabel;

namespace tavix::sysdlg {

// "Video Setting": resolution, video type, JPEG quality and MPEG4 bit rate of the video server,
// read from the last picture's size, the video standard and the local image-size block. It has
// no sender: the image-size sender carries its choices into the block. No family's sheet shows
// the page.
class CSetTesselCmdPage : public ConfigPage {
 public:
  CSetTesselCmdPage(VideoSettingRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;

 private:
  void OnSelchangeVideoType();
  // The quality pair for JPEG or no type, the bit-rate pair for MPEG4.
  void ShowPairFor(int videoType);

  VideoSettingRecord& record_;
  const PageContext& context_;
  QComboBox* resolution_;
  QComboBox* videoType_;
  QComboBox* quality_;
  QComboBox* bitRate_;
  QLabel* qualityLabel_;
  QLabel* bitRateLabel_;
};

}  // namespace tavix::sysdlg
