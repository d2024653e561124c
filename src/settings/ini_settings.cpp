/*
 * Loads the settings members from Setting.ini and saves them back, driven by one table of key
 * bindings. Each row ties a slot to where its value lives (an atomic number member, a SharedText
 * member, or the turbo step the caller holds), to a rule that picks the value used when the file
 * lacks the key, and to a rule for how it is written. ReadSetting walks the table in slot order,
 * then adjusts the folder paths and records which folders fell back. WriteSetting needs the
 * program folder that ReadSetting sets: it reloads the file, sets the saved keys in kWriteOrder
 * and replaces the file. Compile-time checks tie the table to the slot enum and to the write
 * order.
 */
#include "settings/ini_settings.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/error_text.h"
#include "platform/folders.h"
#include "settings/ini_file.h"
#include "settings/trace_log.h"

namespace {

using tavix::platform::SharedText;
using tavix::settings::IniFile;

// The turbo repeat step is saved here but lives in the shared state.
struct TurboStep {};

using Field = std::variant<std::monostate, std::atomic<BYTE> CIniSettings::*, std::atomic<WORD> CIniSettings::*,
                           std::atomic<DWORD> CIniSettings::*, SharedText CIniSettings::*, TurboStep>;

// How ReadSetting chooses the value a key takes when the file lacks it; rows marked kNotRead are
// skipped entirely.
enum class ReadRule {
  kNotRead,
  kCurrent,          // the member's value after construction
  kLiteral,          // the row's number
  // The file is not consulted at all, so a value saved there is always replaced by 1.
  kSetToOne,         // not read: 1 at every load
  kFactoryServer,    // the factory device address
  kDesktopFolder,
  kHomeFolder,       // the user's home folder, where a Windows program would use "c:\"
  kProgramAlarmWav,  // the program folder followed by "alarm.wav"
};

// How WriteSetting turns a member into text; a kNotWritten row must not appear in kWriteOrder.
enum class WriteRule {
  kNotWritten,
  kDecimal,             // numbers as signed decimal text, texts as they are
  // A DWORD of 4294967295 is written as "4294967295"; kDecimal would write it as "-1", which
  // getInt reads back to the same bits.
  kUnsignedDecimal,
  kTypedHostNameFirst,  // the typed host name when there is one, else the member
};

// One row per key; `literal` is used only by kLiteral rows, and a monostate field marks a key that
// is neither read nor written.
struct KeyBinding {
  CIniSettings::KeySlot slot;
  Field field;
  ReadRule read;
  std::int32_t literal;
  WriteRule write;
};

using S = CIniSettings;

// Every key in slot order: where its value lives, how it is read and whether it is saved.
constexpr KeyBinding kKeyBindings[] = {
    {S::kSlotLanguage, {}, ReadRule::kNotRead, 0, WriteRule::kNotWritten},
    {S::kSlotImageQuility, &S::m_bImageQuality, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotServerPort, &S::m_wWebPort, ReadRule::kCurrent, 0, WriteRule::kDecimal},
    {S::kSlotImageResolution, &S::m_dwImageResolution, ReadRule::kLiteral, 1, WriteRule::kDecimal},
    {S::kSlotTurboRepeatStep, TurboStep{}, ReadRule::kLiteral, 5, WriteRule::kDecimal},
    {S::kSlotUsername, &S::m_strUserName, ReadRule::kCurrent, 0, WriteRule::kDecimal},
    {S::kSlotBrightness, &S::m_dwBrightness, ReadRule::kCurrent, 0, WriteRule::kDecimal},
    {S::kSlotContrast, &S::m_dwContrast, ReadRule::kCurrent, 0, WriteRule::kDecimal},
    {S::kSlotSaturation, &S::m_dwSaturation, ReadRule::kCurrent, 0, WriteRule::kDecimal},
    {S::kSlotAvSwitchOption, {}, ReadRule::kNotRead, 0, WriteRule::kNotWritten},
    {S::kSlotRetrAlarmRecord, &S::m_bRetrAlarmRecord, ReadRule::kSetToOne, 0, WriteRule::kDecimal},
    {S::kSlotEnableAlarm, {}, ReadRule::kNotRead, 0, WriteRule::kNotWritten},
    {S::kSlotAlarmDuration, {}, ReadRule::kNotRead, 0, WriteRule::kNotWritten},
    {S::kSlotServerName, &S::m_strServerName, ReadRule::kFactoryServer, 0, WriteRule::kTypedHostNameFirst},
    {S::kSlotSubPortNumber, &S::m_dwSubPortNumber, ReadRule::kCurrent, 0, WriteRule::kDecimal},
    {S::kSlotNetworkFileDirectory, &S::m_strNetworkFileDirectory, ReadRule::kHomeFolder, 0, WriteRule::kDecimal},
    {S::kSlotUnused, {}, ReadRule::kNotRead, 0, WriteRule::kNotWritten},
    {S::kSlotZoomRatio, &S::m_wZoomRatio, ReadRule::kLiteral, 100, WriteRule::kDecimal},
    {S::kSlotFrameRate, &S::m_wFrameRate, ReadRule::kLiteral, 30, WriteRule::kDecimal},
    {S::kSlotTargetBitRate, &S::m_wTargetBitRate, ReadRule::kLiteral, 400, WriteRule::kDecimal},
    {S::kSlotPeakBitRate, &S::m_wPeakBitRate, ReadRule::kLiteral, 450, WriteRule::kDecimal},
    {S::kSlotControlBitRateType, &S::m_wBitRateControlType, ReadRule::kLiteral, 1, WriteRule::kDecimal},
    {S::kSlotResolutionType, &S::m_bResolutionType, ReadRule::kLiteral, 3, WriteRule::kDecimal},
    {S::kSlotSelectedChannel, &S::m_bSelectedChannel, ReadRule::kLiteral, 1, WriteRule::kDecimal},
    {S::kSlotDynamicDownloadOption, &S::m_dwDynamicDownloadOption, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotWriteCDOption, &S::m_dwWriteCDOption, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotRecordPath, &S::m_strRecordPath, ReadRule::kDesktopFolder, 0, WriteRule::kDecimal},
    {S::kSlotSnapshotPath, &S::m_strSnapshotPath, ReadRule::kDesktopFolder, 0, WriteRule::kDecimal},
    {S::kSlotUpgradeFWPath, &S::m_strUpgradeFWPath, ReadRule::kDesktopFolder, 0, WriteRule::kDecimal},
    {S::kSlotLastConnectionMac1, &S::m_wLastMac1, ReadRule::kLiteral, 255, WriteRule::kDecimal},
    {S::kSlotLastConnectionMac2, &S::m_wLastMac2, ReadRule::kLiteral, 255, WriteRule::kDecimal},
    {S::kSlotAlarmTriggerRecord, &S::m_bAlarmTriggerRecord, ReadRule::kLiteral, 1, WriteRule::kDecimal},
    {S::kSlotAlarmTriggerAudio, {}, ReadRule::kNotRead, 0, WriteRule::kNotWritten},
    {S::kSlotAlarmAudioNewPath, {}, ReadRule::kNotRead, 0, WriteRule::kNotWritten},
    {S::kSlotAlarmEnableButton, &S::m_wAlarmEnableButton, ReadRule::kLiteral, 3, WriteRule::kDecimal},
    {S::kSlotAlarmTriggerQuality, &S::m_dwAlarmTriggerQuality, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotAlarmTriggerResolution, &S::m_dwAlarmTriggerResolution, ReadRule::kLiteral, 1, WriteRule::kDecimal},
    {S::kSlotTriggerWavPath, &S::m_strTriggerWavPath, ReadRule::kProgramAlarmWav, 0, WriteRule::kDecimal},
    {S::kSlotTriggerWavPathLoword, &S::m_dwTriggerWavPathLoword, ReadRule::kLiteral, 0, WriteRule::kUnsignedDecimal},
    {S::kSlotTriggerCloseHour, &S::m_bTriggerCloseHour, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotTriggerCloseMin, &S::m_bTriggerCloseMin, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotTriggerCloseDate, &S::m_bTriggerCloseDate, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotSearchListHdd, &S::m_wSearchListHdd, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotSearchListType, &S::m_bSearchListType, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotSearchListMaxNumber, &S::m_wSearchListMaxNumber, ReadRule::kLiteral, 128, WriteRule::kDecimal},
    {S::kSlotUpgradeDvrFWPath, &S::m_strUpgradeDvrFWPath, ReadRule::kDesktopFolder, 0, WriteRule::kDecimal},
    {S::kSlotAlarmAutoSwitchVideo, &S::m_bAlarmAutoSwitchVideo, ReadRule::kLiteral, 0, WriteRule::kDecimal},
    {S::kSlotWriteCDCloseOption, &S::m_dwWriteCDCloseOption, ReadRule::kLiteral, 0, WriteRule::kDecimal},
};

// The order in which the saved keys go into the file.
constexpr CIniSettings::KeySlot kWriteOrder[] = {
    S::kSlotBrightness,           S::kSlotContrast,
    S::kSlotSaturation,           S::kSlotImageResolution,
    S::kSlotUsername,             S::kSlotServerName,
    S::kSlotServerPort,           S::kSlotSubPortNumber,
    S::kSlotZoomRatio,            S::kSlotFrameRate,
    S::kSlotTargetBitRate,        S::kSlotPeakBitRate,
    S::kSlotControlBitRateType,   S::kSlotResolutionType,
    S::kSlotImageQuility,         S::kSlotSelectedChannel,
    S::kSlotDynamicDownloadOption, S::kSlotWriteCDOption,
    S::kSlotWriteCDCloseOption,   S::kSlotLastConnectionMac1,
    S::kSlotLastConnectionMac2,   S::kSlotAlarmTriggerRecord,
    S::kSlotRetrAlarmRecord,      S::kSlotAlarmEnableButton,
    S::kSlotTurboRepeatStep,      S::kSlotAlarmTriggerQuality,
    S::kSlotAlarmTriggerResolution, S::kSlotTriggerWavPathLoword,
    S::kSlotTriggerCloseHour,     S::kSlotTriggerCloseMin,
    S::kSlotTriggerCloseDate,     S::kSlotAlarmAutoSwitchVideo,
    S::kSlotSearchListHdd,        S::kSlotSearchListType,
    S::kSlotSearchListMaxNumber,  S::kSlotRecordPath,
    S::kSlotSnapshotPath,         S::kSlotUpgradeFWPath,
    S::kSlotUpgradeDvrFWPath,     S::kSlotTriggerWavPath,
    S::kSlotNetworkFileDirectory,
};

// Row i must hold slot i + 1, because WriteSetting indexes kKeyBindings[slot - 1]; slot 0 is the
// section and has no row.
constexpr bool bindingsFollowSlots() {
  for (std::size_t i = 0; i < std::size(kKeyBindings); ++i)
    if (kKeyBindings[i].slot != static_cast<int>(i) + 1) return false;
  return std::size(kKeyBindings) == S::kSlotCount - 1;
}
static_assert(bindingsFollowSlots());

// The write order names every saved key exactly once and nothing else.
constexpr bool writeOrderMatchesBindings() {
  // Saved rows are counted so that the final comparison also rejects extra entries in kWriteOrder.
  std::size_t saved = 0;
  for (const auto& b : kKeyBindings) {
    if (b.write == WriteRule::kNotWritten) continue;
    ++saved;
    std::size_t seen = 0;
    for (const auto slot : kWriteOrder) seen += slot == b.slot ? 1 : 0;
    if (seen != 1) return false;
  }
  return saved == std::size(kWriteOrder);
}
// 41 is the number of saved keys that WriteSetting promises in its declaration.
static_assert(std::size(kWriteOrder) == 41 && writeOrderMatchesBindings());

// Merges several lambdas into one visitor for std::visit.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Lets Overloaded{...} be built from lambdas without naming their types.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Appends '/' unless it is already there: "/home/u" becomes "/home/u/", and an empty string
// becomes "/".
std::string withSeparator(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

}  // namespace

// defaultServerName_ keeps the factory address apart, so the kFactoryServer fallback is unaffected
// by later changes to m_strServerName.
CIniSettings::CIniSettings(const tavix::settings::ConnectionDefaults& defaults)
    : m_strPassword(defaults.password),
      m_strUserName(defaults.userName),
      m_strServerName(defaults.serverName),
      defaultServerName_(defaults.serverName) {}

BOOL CIniSettings::ReadSetting(BYTE& turboRepeatStep) {
  m_strProgramPath = withSeparator(tavix::platform::programFolder().string());
  m_strDesktopPath = tavix::platform::desktopFolder().string();
  // A missing or unreadable file gives an empty profile, so every read key takes its fallback.
  const IniFile ini = IniFile::load(m_strProgramPath + std::string(kFileName));
  const std::string_view section = kKeyTable[kSlotSection];
  // Without a home folder to keep, folder fallbacks are recorded so that WriteSetting does not
  // save them.
  const bool homeKept = tavix::platform::homeFolderToKeep().has_value();
  std::array<bool, kSlotCount> fellBack{};

  for (const auto& b : kKeyBindings) {
    if (b.read == ReadRule::kNotRead) continue;
    const std::string_view key = kKeyTable[b.slot];
    const auto readNumber = [&](DWORD current) {
      // For kCurrent the member's present value is the fallback (ServerPort: 80 from its
      // initialiser); for kLiteral it is the row's number (Frame Rate: 30, whatever the member
      // holds).
      const std::int32_t fallback = b.read == ReadRule::kCurrent ? static_cast<std::int32_t>(current) : b.literal;
      return b.read == ReadRule::kSetToOne ? 1u : static_cast<DWORD>(ini.getInt(section, key, fallback));
    };
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](TurboStep) { turboRepeatStep = static_cast<BYTE>(readNumber(turboRepeatStep)); },
                   [&](auto CIniSettings::*member) {
                     // The atomic's value_type gives BYTE, WORD or DWORD, and the read DWORD is
                     // cut to that width: 300 read into a BYTE becomes 44.
                     auto& value = this->*member;
                     using Number = typename std::remove_reference_t<decltype(value)>::value_type;
                     value = static_cast<Number>(readNumber(value.load()));
                   },
                   [&](SharedText CIniSettings::*member) {
                     std::string fallback;
                     const bool folder = b.read == ReadRule::kDesktopFolder || b.read == ReadRule::kHomeFolder;
                     // True only for a folder key that is absent from the file while no home
                     // folder is kept.
                     fellBack[b.slot] = folder && !homeKept && !ini.find(section, key);
                     switch (b.read) {
                       case ReadRule::kFactoryServer: fallback = defaultServerName_; break;
                       case ReadRule::kDesktopFolder: fallback = m_strDesktopPath; break;
                       case ReadRule::kHomeFolder:
                         fallback = withSeparator(tavix::platform::homeFolder().string());
                         break;
                       case ReadRule::kProgramAlarmWav: fallback = m_strProgramPath + "alarm.wav"; break;
                       // kCurrent keeps the member's value, such as the user name given to the
                       // constructor.
                       default: fallback = (this->*member).get(); break;
                     }
                     (this->*member).set(ini.getString(section, key, fallback));
                   },
               },
               b.field);
  }
  // Keeps the value as loaded, apart from later changes to m_bAlarmTriggerRecord.
  m_bAlarmTriggerRecordAtLoad = m_bAlarmTriggerRecord.load();

  // Opposite forms: the FW path ends in '/', while the DVR FW path loses one trailing '/' ("/d/"
  // becomes "/d"; "/d//" becomes "/d/").
  m_strUpgradeFWPath.set(withSeparator(m_strUpgradeFWPath.get()));
  const std::string upgradeDvrFw = m_strUpgradeDvrFWPath.get();
  if (upgradeDvrFw.ends_with('/')) m_strUpgradeDvrFWPath.set(upgradeDvrFw.substr(0, upgradeDvrFw.size() - 1));
  for (const auto& [slot, member] : {std::pair{kSlotRecordPath, &CIniSettings::m_strRecordPath},
                                     std::pair{kSlotSnapshotPath, &CIniSettings::m_strSnapshotPath}}) {
    // A record or snapshot path that is empty after the read takes the desktop folder; without a
    // kept home folder this counts as a fallback even when the key was in the file.
    if (!(this->*member).empty()) continue;
    (this->*member).set(m_strDesktopPath);
    fellBack[slot] = fellBack[slot] || !homeKept;
  }
  // Rewritten on every read: for a text row that fell back, the value it now holds; for every
  // other row, nothing.
  for (const auto& b : kKeyBindings) {
    const auto* member = std::get_if<SharedText CIniSettings::*>(&b.field);
    fallenBackFolders_[b.slot] = member && fellBack[b.slot] ? std::optional((this->*(*member)).get()) : std::nullopt;
  }

  // One level each; a folder that exists or cannot be made is left as it is.
  std::error_code ignored;
  // The error_code overload does not throw; only the last path component is made, and a failure is
  // ignored.
  std::filesystem::create_directory(m_strRecordPath.get(), ignored);
  std::filesystem::create_directory(m_strSnapshotPath.get(), ignored);
  return 1;
}

BOOL CIniSettings::WriteSetting(BYTE turboRepeatStep, int* failure) {
  // An empty program folder means ReadSetting has not run, so there is no file to write.
  if (m_strProgramPath.empty()) {
    if (failure) *failure = ENOENT;
    return 0;
  }
  const std::string file = m_strProgramPath + std::string(kFileName);
  // Loaded afresh so that lines other writers changed since ReadSetting are kept; a file not held
  // whole makes save refuse and write nothing.
  IniFile ini = IniFile::load(file);
  const std::string_view section = kKeyTable[kSlotSection];

  for (const auto slot : kWriteOrder) {
    // Valid for every slot in kWriteOrder, as the static_asserts guarantee.
    const KeyBinding& b = kKeyBindings[slot - 1];
    const auto numberText = [&](DWORD value) {
      // With kDecimal, the DWORD 4294967295 becomes "-1" through the int32 cast; a BYTE or WORD is
      // always non-negative, so both rules give the same text for it.
      return b.write == WriteRule::kUnsignedDecimal ? std::to_string(value)
                                                    : std::to_string(static_cast<std::int32_t>(value));
    };
    const std::string value = std::visit(
        Overloaded{
            [](std::monostate) { return std::string(); },
            [&](TurboStep) { return numberText(turboRepeatStep); },
            [&](auto CIniSettings::*member) { return numberText((this->*member).load()); },
            [&](SharedText CIniSettings::*member) {
              // The typed host name wins over the resolved address in m_strServerName whenever one
              // was typed.
              if (b.write == WriteRule::kTypedHostNameFirst && !m_szServerName.empty()) return m_szServerName.get();
              return (this->*member).get();
            },
        },
        b.field);
    // A folder still equal to its fallback is not set, so the file keeps its own value, or stays
    // without the key; a row with no recorded fallback never matches.
    if (fallenBackFolders_[slot] == value) continue;
    ini.setString(section, kKeyTable[slot], value);
  }
  // Every key is set before the single save, so a failed replacement leaves the old file whole.
  const tavix::platform::FileReplacement saved = ini.save(file);
  if (!saved.done() && failure) *failure = saved.error;
  return saved.done() ? 1 : 0;
}

BOOL CIniSettings::WriteSettingNotingFailure(BYTE turboRepeatStep) {
  int failure = 0;
  if (WriteSetting(turboRepeatStep, &failure)) return 1;
  // The reason is the errno that WriteSetting put in `failure`; 0 if it set none.
  WriteTraceLog("WriteSetting failed: " + m_strProgramPath + std::string(kFileName) + ": " +
                tavix::platform::errorText(failure));
  return 0;
}
