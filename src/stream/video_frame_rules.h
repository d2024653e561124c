#pragma once

#include <string>

#include "platform/types.h"

namespace tavix::stream {

// The decisions and texts of the live-video drawing, as plain functions of their inputs.

// Wide pictures are field pictures whose lines are doubled, except those of P20T devices.
bool DoublesLines(WORD width, bool p20tModel);

// Whether a decoded picture of this size can be drawn: it fits a picture slot, and a
// picture whose lines are doubled fits the painter's work buffer doubled.
bool PictureFitsPainter(WORD width, WORD height, bool p20tModel);

// The lowest alarmed channel (bit 0 is channel 1) as "%d"; empty when no bit is set.
std::string AlarmChannelText(WORD alarmWord);

// One statistics sample over `elapsedMs` (at least 1).
struct StreamSample {
  float frameRate;    // frames per second
  DWORD kilobitRate;  // kbit/s, 1 kbit = 1024 bits
};
StreamSample SampleStream(DWORD framesShown, DWORD framesShownMark, DWORD streamBytes, DWORD elapsedMs);

// "FR:12.50 fps " and "DR:338 kbps ".
std::string FrameRateText(float frameRate);
std::string DataRateText(DWORD kilobitRate);

// "HU: " and the camera title, or empty when the title is.
std::string CameraInfoText(const std::string& title);

// A statistics period ends once at least 2000 ms have passed; a start tick ahead of now (a negative
// difference) does not end it.
bool StatisticsDue(DWORD now, DWORD periodStart);

}  // namespace tavix::stream
