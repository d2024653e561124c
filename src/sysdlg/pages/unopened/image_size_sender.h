#pragma once

struct KernelObject;

namespace tavix::sysdlg {

class CSetTesselCmdPage;
class SectionSet;
struct ConfigSnapshot;
struct VideoSettingRecord;

// Carries the Video Setting page's choices into the local image-size block: the width and height
// codes (a size outside the lists writes 320 or 240 and makes it the picture size), the bit-rate
// code, the video type and the quality, each only when it differs from what the sheet opened
// with. When the size or the type changed the live stream restarts: the stream-reset event is
// set and its feedback awaited for at most 30 ms. Nothing is sent to the device. Runs only while
// the page's window exists (`shown`); 1 when the width, height or type changed, else 0.
// APPLY does not call it.
int SendImageSizeBlock(CSetTesselCmdPage* shown, VideoSettingRecord& record, const ConfigSnapshot& snapshot,
                       SectionSet& sections, KernelObject& app);

}  // namespace tavix::sysdlg
