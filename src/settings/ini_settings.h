#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shared_text.h"
#include "platform/types.h"

namespace tavix::settings {

// The device's factory account and address: what the program starts with before the
// user has typed anything. Kept in one block, handed to the settings object, so no
// credential is written into the code that uses it and a deployment or a test can
// supply its own.
struct ConnectionDefaults {
  std::string_view userName;
  std::string_view password;
  std::string_view serverName;
};

inline constexpr ConnectionDefaults kFactoryConnectionDefaults{"mopel", "mopel", "192.168.1.10"};

}  // namespace tavix::settings

// The program's local settings, kept in Setting.ini in the program folder under one
// section. Everything in the program reads and changes the members directly; numbers
// are atomic and texts are SharedText, because worker threads read them while the GUI
// thread may change them. The program and desktop folders are set once by ReadSetting,
// before any worker exists.
class CIniSettings {
 public:
  // Slots of the key table; slot 0 is the section.
  enum KeySlot : int {
    kSlotSection,
    kSlotLanguage,
    kSlotImageQuility,
    kSlotServerPort,
    kSlotImageResolution,
    kSlotTurboRepeatStep,
    kSlotUsername,
    kSlotBrightness,
    kSlotContrast,
    kSlotSaturation,
    kSlotAvSwitchOption,
    kSlotRetrAlarmRecord,
    kSlotEnableAlarm,
    kSlotAlarmDuration,
    kSlotServerName,
    kSlotSubPortNumber,
    kSlotNetworkFileDirectory,
    kSlotUnused,
    kSlotZoomRatio,
    kSlotFrameRate,
    kSlotTargetBitRate,
    kSlotPeakBitRate,
    kSlotControlBitRateType,
    kSlotResolutionType,
    kSlotSelectedChannel,
    kSlotDynamicDownloadOption,
    kSlotWriteCDOption,
    kSlotRecordPath,
    kSlotSnapshotPath,
    kSlotUpgradeFWPath,
    kSlotLastConnectionMac1,
    kSlotLastConnectionMac2,
    kSlotAlarmTriggerRecord,
    kSlotAlarmTriggerAudio,
    kSlotAlarmAudioNewPath,
    kSlotAlarmEnableButton,
    kSlotAlarmTriggerQuality,
    kSlotAlarmTriggerResolution,
    kSlotTriggerWavPath,
    kSlotTriggerWavPathLoword,
    kSlotTriggerCloseHour,
    kSlotTriggerCloseMin,
    kSlotTriggerCloseDate,
    kSlotSearchListHdd,
    kSlotSearchListType,
    kSlotSearchListMaxNumber,
    kSlotUpgradeDvrFWPath,
    kSlotAlarmAutoSwitchVideo,
    kSlotWriteCDCloseOption,
    kSlotCount
  };

  // The section name and the key names by slot, as Setting.ini spells them; other
  // writers of Setting.ini (Copy Program) use these names too.
  static constexpr std::array<std::string_view, kSlotCount> kKeyTable{
      "Lumora",
      "LANGUAGE",
      "Image Quility",
      "ServerPort",
      "Image Resolution",
      "Turbo repeat step",
      "Username",
      "brightness",
      "contrast",
      "saturation",
      "AvSwitch Option",
      "RETR Alarm Record",
      "Enable_ALARM",
      "ALARM_DURATION",
      "Server Name",
      "Sub Port Number",
      "Network File Directory",
      "",
      "Zoom Ratio",
      "Frame Rate",
      "Target Bit Rate",
      "Peak Bit Rate",
      "Control Bit Rate Type",
      "Resolution Type",
      "Selected Channel",
      "Dynamic Download Option",
      "Write CD Option",
      "Record Path",
      "Snapshot Path",
      "Upgrade FW Path",
      "Last Connection MAC1",
      "Last Connection MAC2",
      "Alarm Trigger Record",
      "Alarm Trigger Audio",
      "Alarm Audio New Path III",
      "Alarm Enable Button",
      "Alarm Trigger Quality",
      "Alarm Trigger Resolution",
      "Trigger Wav Path",
      "Trigger Wav Path LOWORD",
      "Trigger Close Time Hour",
      "Trigger Close Time Min",
      "Trigger Close Time date",
      "Search List HDD",
      "Search List Type",
      "Search List Max Number",
      "Upgrade DVR FW Path",
      "Alarm auto switch video",
      "Write CD Close Option",
  };

  static constexpr std::string_view kFileName = "Setting.ini";

  explicit CIniSettings(const tavix::settings::ConnectionDefaults& defaults =
                            tavix::settings::kFactoryConnectionDefaults);
  CIniSettings(const CIniSettings&) = delete;
  CIniSettings& operator=(const CIniSettings&) = delete;

  // Determines the program and desktop folders, loads every key that is read (the turbo
  // repeat step into `turboRepeatStep`, which lives in the shared state) and creates the
  // record and snapshot folders. Always 1.
  BOOL ReadSetting(BYTE& turboRepeatStep);

  // Writes the 41 saved keys into Setting.ini in the program folder, keeping every other
  // line of the file; never the password. 1, or 0 when the file could not be replaced; then,
  // when `failure` is given, the system's reason (errno) is put there.
  BOOL WriteSetting(BYTE turboRepeatStep, int* failure = nullptr);

  // WriteSetting, with a failure noted in trace.log as "WriteSetting failed: <file>: <reason>".
  BOOL WriteSettingNotingFailure(BYTE turboRepeatStep);

  std::atomic<DWORD> m_dwImageResolution{0};
  std::atomic<DWORD> m_dwBrightness{0};
  std::atomic<DWORD> m_dwContrast{96};
  std::atomic<DWORD> m_dwSaturation{0};

  // Held in memory only: never read from nor written to the file.
  tavix::platform::SharedText m_strPassword;
  tavix::platform::SharedText m_strUserName;
  tavix::platform::SharedText m_strServerName;

  std::atomic<WORD> m_wWebPort{80};

  // The host name the user typed when it is not a dotted address (at most 255
  // characters); saved as "Server Name" in place of the resolved address.
  tavix::platform::SharedText m_szServerName;

  std::atomic<DWORD> m_dwSubPortNumber{8888};
  std::atomic<WORD> m_wZoomRatio{100};
  std::atomic<WORD> m_wFrameRate{0};
  std::atomic<WORD> m_wTargetBitRate{0};
  std::atomic<WORD> m_wPeakBitRate{0};
  std::atomic<WORD> m_wBitRateControlType{0};
  std::atomic<BYTE> m_bResolutionType{0};
  std::atomic<BYTE> m_bImageQuality{0};

  std::atomic<BYTE> m_bAlarmAutoSwitchVideo{0};
  std::atomic<WORD> m_wSearchListHdd{0};
  std::atomic<BYTE> m_bSearchListType{0};
  std::atomic<WORD> m_wSearchListMaxNumber{0};
  std::atomic<BYTE> m_bSelectedChannel{0};
  std::atomic<WORD> m_wLastMac1{0};
  std::atomic<WORD> m_wLastMac2{0};
  std::atomic<BYTE> m_bRetrAlarmRecord{0};
  std::atomic<BYTE> m_bAlarmTriggerRecord{0};
  std::atomic<BYTE> m_bAlarmTriggerRecordAtLoad{0};
  std::atomic<WORD> m_wAlarmEnableButton{0};

  std::atomic<DWORD> m_dwAlarmTriggerQuality{0};
  std::atomic<DWORD> m_dwAlarmTriggerResolution{0};
  std::atomic<DWORD> m_dwTriggerWavPathLoword{0};
  std::atomic<BYTE> m_bTriggerCloseHour{0};
  std::atomic<BYTE> m_bTriggerCloseMin{0};
  std::atomic<BYTE> m_bTriggerCloseDate{0};

  // The desktop and program folders are set once by ReadSetting, before any worker
  // exists; the program folder always ends in '/'.
  std::string m_strDesktopPath;
  tavix::platform::SharedText m_strRecordPath;
  tavix::platform::SharedText m_strSnapshotPath;
  tavix::platform::SharedText m_strUpgradeFWPath;
  tavix::platform::SharedText m_strUpgradeDvrFWPath;
  std::string m_strProgramPath;
  tavix::platform::SharedText m_strTriggerWavPath;
  tavix::platform::SharedText m_strNetworkFileDirectory;

  std::atomic<DWORD> m_dwDynamicDownloadOption{0};
  std::atomic<DWORD> m_dwWriteCDOption{0};
  std::atomic<DWORD> m_dwWriteCDCloseOption{0};
  // Set by the disc-writing code and read by the disc writer; never in the file.
  std::atomic<DWORD> m_dwDiscWriterFlag{0};

 private:
  std::string defaultServerName_;
  // Per slot, the folder ReadSetting fell back to for want of a home folder to keep ("/", or a home
  // that is no folder), set once by ReadSetting: while a folder still holds it, WriteSetting leaves
  // the file's value as it was, so a later run with a home folder starts from its own.
  std::array<std::optional<std::string>, kSlotCount> fallenBackFolders_;
};
