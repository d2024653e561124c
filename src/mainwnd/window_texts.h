#pragma once

namespace tavix::mainwnd {

// String-table ids of the messages the main window and its small windows show.
inline constexpr unsigned kQualityFailedText = 4011;         // "change image quality is failed !!"
inline constexpr unsigned kConfigFailedText = 4029;          // "Get config Error!! ..."
inline constexpr unsigned kNoConnectionText = 4034;          // "It couldn't connect to device"
inline constexpr unsigned kSendTimeoutText = 4064;           // "Send command timeout"
inline constexpr unsigned kSendFailedText = 4065;            // "Send command to device is failed !!"
inline constexpr unsigned kResolutionFailedText = 4066;      // "Send the change resolution command is failed"
inline constexpr unsigned kNoStreamText = 4085;              // "You should connect the video server first"
inline constexpr unsigned kNoProtocolText = 4093;            // "It couldn't find this device command protocol"
inline constexpr unsigned kInvalidPtzText = 4095;            // "PTZ number is not valid."
inline constexpr unsigned kAlarmWaveFailedText = 4096;       // "Load alarm audio file is failed"

// The dialogs the program does not hold yet report this, as when one cannot be created.
inline constexpr const char* kNoDialogText = "Dialog box could not be created!";

}  // namespace tavix::mainwnd
