/*
 * Converts between the image-size block's codes, picture sizes and the Video Setting page's list
 * positions, in both directions.
 */
#include "sysdlg/pages/unopened/video_setting_rules.h"

namespace tavix::sysdlg {

// Mode 1 gives the PAL names; any other mode gives the NTSC names.
std::span<const std::string_view> ResolutionItems(int videoMode) {
  return videoMode == 1 ? std::span<const std::string_view>(kPalResolutions)
                        : std::span<const std::string_view>(kNtscResolutions);
}

int ResolutionIndex(int width, int height) {
  // Either standard's height is accepted, so 176x144 and 176x112 both give 2.
  if (width == 176 && (height == 112 || height == 144)) return 2;
  if (width == 352 && (height == 240 || height == 288)) return 1;
  if (width == 704 && (height == 480 || height == 576)) return 0;
  return -1;
}

int QualityIndex(int quality) {
  // 60 gives 1, while 0 and values above 100 give -1.
  if (quality >= 1 && quality < 50) return 0;
  if (quality >= 50 && quality < 70) return 1;
  if (quality >= 70 && quality <= 100) return 2;
  return -1;
}

int BitRateIndex(std::uint32_t code) {
  // The index counts the band starts reached: code 60 passes 21, 34 and 51 and gives 3. Below 21
  // gives 0, and 153 or more gives 6.
  static constexpr std::uint32_t kBandStarts[] = {21, 34, 51, 68, 102, 153};
  int index = 0;
  for (std::uint32_t start : kBandStarts)
    if (code >= start) ++index;
  return index;
}

int VideoTypeIndex(int typeByte) {
  if (typeByte == 0) return 0;
  if (typeByte == 4) return 1;
  return -1;
}

int ResolutionWidth(int index) {
  static constexpr int kWidths[] = {704, 352, 176};
  return index >= 0 && index < 3 ? kWidths[index] : 0;
}

int ResolutionHeight(int index, int videoMode, int height) {
  static constexpr int kNtsc[] = {480, 240, 112};
  static constexpr int kPal[] = {576, 288, 144};
  // For modes other than 0 and 1, the given height comes back unchanged.
  if (videoMode != 0 && videoMode != 1) return height;
  if (index < 0 || index >= 3) return 0;
  return videoMode == 0 ? kNtsc[index] : kPal[index];
}

int VideoTypeByte(int index) { return index == 1 ? 4 : 0; }

}  // namespace tavix::sysdlg
