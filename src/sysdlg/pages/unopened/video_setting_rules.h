#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The Video Setting page's lists and how the image-size block's values select in them.
namespace tavix::sysdlg {

inline constexpr std::array<std::string_view, 3> kNtscResolutions{"704 x 480", "352 x 240", "176 x 112"};
inline constexpr std::array<std::string_view, 3> kPalResolutions{"704 x 576", "352 x 288", "176 x 144"};
inline constexpr std::array<std::string_view, 2> kVideoTypes{"JPEG", "MPEG4"};
inline constexpr std::array<std::string_view, 3> kQualities{"Low", "Middle", "High"};
inline constexpr std::array<std::string_view, 7> kBitRates{"512K", "640K", "1M", "1.5M", "2M", "3M", "Local"};

// The resolution list of a video standard: 1 PAL, anything else NTSC.
std::span<const std::string_view> ResolutionItems(int videoMode);

// List positions, -1 for none.
int ResolutionIndex(int width, int height);
int QualityIndex(int quality);              // 1-49 Low, 50-69 Middle, 70-100 High
int BitRateIndex(std::uint32_t code);       // bands starting at 21, 34, 51, 68, 102, 153
int VideoTypeIndex(int typeByte);           // 0 JPEG, 4 MPEG4

// Whether a video-type position shows the bit-rate pair (MPEG4) instead of the quality pair.
// No type at all shows the quality pair, so the two pairs never lie on top of each other.
inline bool ShowsBitRate(int videoTypeIndex) { return videoTypeIndex == 1; }

// The picture size of a resolution position: widths 704, 352, 176 (0 outside the list),
// heights by standard (NTSC 480, 240, 112; PAL 576, 288, 144); another standard keeps `height`.
int ResolutionWidth(int index);
int ResolutionHeight(int index, int videoMode, int height);
// The video-type byte of a position: JPEG 0, MPEG4 4.
int VideoTypeByte(int index);

}  // namespace tavix::sysdlg
