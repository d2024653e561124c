#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavix::devsim {

// The headers count time stamps in units of this many milliseconds.
constexpr std::uint32_t kTimeStampUnitMs = 5;

struct DeviceTime {
  int year = 2000;  // 2000 to 2063
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Date and time packed into 32 bits: year - 2000 in bits 31-26, month 25-22, day 21-17,
// hour 16-12, minute 11-6, second 5-0.
std::uint32_t packDeviceTime(const DeviceTime& time);

struct FrameFields {
  std::uint32_t jpegLength = 0;
  int channel = 0;       // channel of the picture
  int shownChannel = 0;  // channel the client is to mark as current
  std::string title;     // at most 16 bytes
  std::uint32_t timeStamp = 0;  // in units of kTimeStampUnitMs
  DeviceTime deviceTime;
  bool narrow = false;  // picture of the narrow size (size flag)
  bool noPicture = false;
  bool backupNotice = false;
  std::optional<std::uint16_t> alarm;
  std::optional<std::uint16_t> motion;
  std::optional<std::uint16_t> videoLoss;
  std::optional<std::uint8_t> retrState;
  std::optional<std::uint8_t> cameraState;
};

// The newer header: marker 1, a 16-bit length, channel bytes, a flag word and the
// fields its bits announce. `lengthCountsHeader` is the P20T's way of counting.
std::string newFrameHeader(const FrameFields& fields, bool lengthCountsHeader);

// The older header: a 32-bit mask word and the fields its bits announce.
std::string oldFrameHeader(const FrameFields& fields);

}  // namespace tavix::devsim
