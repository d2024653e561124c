/*
 * Tests how CIniSettings loads and saves the [Lumora] section of Setting.ini in the program
 * folder. Each test gets a fresh temporary folder as the program folder, so ReadSetting and
 * WriteSetting touch only that folder. A typical test builds a CIniSettings, calls ReadSetting
 * (which gives defaults when there is no file), changes members, and calls WriteSetting. It then
 * checks the file text, or reads the file back through IniFile or a second object. dump turns
 * every saved value into name-to-text pairs, so a whole object compares against a table or another
 * object in one assertion.
 */
#include "settings/ini_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders.h"
#include "settings/ini_file.h"
#include "settings/long_profile.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"
#include "support/home_for_test.h"

namespace {

class IniSettingsTest : public ::testing::Test {
 protected:
  // The previous program folder is kept so TearDown can put it back; otherwise later tests in the
  // process would still point at this test's folder after it is removed.
  void SetUp() override {
    previous_ = tavix::platform::programFolder();
    tavix::platform::setProgramFolder(dir_.path());
  }
  void TearDown() override { tavix::platform::setProgramFolder(previous_); }

  // Built from the same folder that SetUp gave setProgramFolder, so it names exactly the file the
  // code under test reads and writes.
  std::filesystem::path settingsFile() const { return dir_.path() / "Setting.ini"; }
  // writeFile truncates, so each call replaces the whole file with the section header followed by
  // body; the ReadRules loop relies on this to start every case from one key.
  void writeSettings(const std::string& body) { tavix::test::writeFile(settingsFile(), "[Lumora]\n" + body); }

  // Constructed before SetUp and removed with everything in it when the fixture is destroyed,
  // after TearDown has restored the old program folder.
  tavix::test::TempFolder dir_;
  std::filesystem::path previous_;
};

// Splits on '\n' only, so a CR before it stays at the end of the line, and a final newline adds no
// empty line: "a\nb\n" gives {"a", "b"}.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string desktop() { return tavix::platform::desktopFolder().string(); }

// Adds a '/' only when missing: "/d" becomes "/d/" and "/d/" stays "/d/".
std::string withSeparator(std::string folder) { return folder.ends_with('/') ? folder : folder + "/"; }
// Drops exactly one trailing '/': "/d/" becomes "/d" and "/d//" becomes "/d/".
std::string withoutSeparator(std::string folder) {
  return folder.ends_with('/') ? folder.substr(0, folder.size() - 1) : folder;
}

// Every value the object holds, by member name, for comparing two objects.
std::map<std::string, std::string> dump(const CIniSettings& s, BYTE turbo) {
  // Every integer member, whatever its width, goes through one DWORD parameter, so BYTE, WORD and
  // DWORD values all print as plain decimal text.
  auto n = [](DWORD v) { return std::to_string(v); };
  // The turbo step is not a member; it is the value passed by reference to ReadSetting and
  // WriteSetting, so it is added here under its own name.
  return {
      {"ImageResolution", n(s.m_dwImageResolution)}, {"Brightness", n(s.m_dwBrightness)},
      {"Contrast", n(s.m_dwContrast)}, {"Saturation", n(s.m_dwSaturation)},
      {"UserName", s.m_strUserName.get()}, {"ServerName", s.m_strServerName.get()},
      {"WebPort", n(s.m_wWebPort)}, {"SubPortNumber", n(s.m_dwSubPortNumber)},
      {"ZoomRatio", n(s.m_wZoomRatio)}, {"FrameRate", n(s.m_wFrameRate)},
      {"TargetBitRate", n(s.m_wTargetBitRate)}, {"PeakBitRate", n(s.m_wPeakBitRate)},
      {"BitRateControlType", n(s.m_wBitRateControlType)}, {"ResolutionType", n(s.m_bResolutionType)},
      {"ImageQuality", n(s.m_bImageQuality)}, {"AlarmAutoSwitchVideo", n(s.m_bAlarmAutoSwitchVideo)},
      {"SearchListHdd", n(s.m_wSearchListHdd)}, {"SearchListType", n(s.m_bSearchListType)},
      {"SearchListMaxNumber", n(s.m_wSearchListMaxNumber)}, {"SelectedChannel", n(s.m_bSelectedChannel)},
      {"LastMac1", n(s.m_wLastMac1)}, {"LastMac2", n(s.m_wLastMac2)},
      {"RetrAlarmRecord", n(s.m_bRetrAlarmRecord)}, {"AlarmTriggerRecord", n(s.m_bAlarmTriggerRecord)},
      {"AlarmEnableButton", n(s.m_wAlarmEnableButton)}, {"AlarmTriggerQuality", n(s.m_dwAlarmTriggerQuality)},
      {"AlarmTriggerResolution", n(s.m_dwAlarmTriggerResolution)},
      {"TriggerWavPathLoword", n(s.m_dwTriggerWavPathLoword)}, {"TriggerCloseHour", n(s.m_bTriggerCloseHour)},
      {"TriggerCloseMin", n(s.m_bTriggerCloseMin)}, {"TriggerCloseDate", n(s.m_bTriggerCloseDate)},
      {"RecordPath", s.m_strRecordPath.get()}, {"SnapshotPath", s.m_strSnapshotPath.get()},
      {"UpgradeFWPath", s.m_strUpgradeFWPath.get()}, {"UpgradeDvrFWPath", s.m_strUpgradeDvrFWPath.get()},
      {"TriggerWavPath", s.m_strTriggerWavPath.get()}, {"NetworkFileDirectory", s.m_strNetworkFileDirectory.get()},
      {"DynamicDownloadOption", n(s.m_dwDynamicDownloadOption)}, {"WriteCDOption", n(s.m_dwWriteCDOption)},
      {"WriteCDCloseOption", n(s.m_dwWriteCDCloseOption)}, {"TurboRepeatStep", n(turbo)},
  };
}

TEST_F(IniSettingsTest, FirstStartWithoutAFileHasTheDefaults) {
  CIniSettings s;
  BYTE turbo = 0;
  // With no Setting.ini at all the load still reports success (1) and fills every member with its
  // default.
  ASSERT_EQ(s.ReadSetting(turbo), 1);

  // Folder defaults follow the desktop or home at run time: the firmware folder keeps a trailing
  // separator, the DVR firmware folder has none, and the alarm sound sits in the program folder.
  std::map<std::string, std::string> want = {
      {"ImageResolution", "1"}, {"Brightness", "0"}, {"Contrast", "96"}, {"Saturation", "0"},
      {"UserName", "mopel"}, {"ServerName", "192.168.1.10"}, {"WebPort", "80"}, {"SubPortNumber", "8888"},
      {"ZoomRatio", "100"}, {"FrameRate", "30"}, {"TargetBitRate", "400"}, {"PeakBitRate", "450"},
      {"BitRateControlType", "1"}, {"ResolutionType", "3"}, {"ImageQuality", "0"}, {"AlarmAutoSwitchVideo", "0"},
      {"SearchListHdd", "0"}, {"SearchListType", "0"}, {"SearchListMaxNumber", "128"}, {"SelectedChannel", "1"},
      {"LastMac1", "255"}, {"LastMac2", "255"}, {"RetrAlarmRecord", "1"}, {"AlarmTriggerRecord", "1"},
      {"AlarmEnableButton", "3"}, {"AlarmTriggerQuality", "0"}, {"AlarmTriggerResolution", "1"},
      {"TriggerWavPathLoword", "0"}, {"TriggerCloseHour", "0"}, {"TriggerCloseMin", "0"}, {"TriggerCloseDate", "0"},
      {"RecordPath", desktop()}, {"SnapshotPath", desktop()}, {"UpgradeFWPath", withSeparator(desktop())},
      {"UpgradeDvrFWPath", withoutSeparator(desktop())}, {"TriggerWavPath", dir_.folder() + "alarm.wav"},
      {"NetworkFileDirectory", withSeparator(tavix::platform::homeFolder().string())}, {"DynamicDownloadOption", "0"},
      {"WriteCDOption", "0"}, {"WriteCDCloseOption", "0"}, {"TurboRepeatStep", "5"},
  };
  EXPECT_EQ(dump(s, turbo), want);
  // The password is checked apart from dump because it is never saved; its default comes from the
  // object, not the file.
  EXPECT_EQ(s.m_strPassword.get(), "mopel");
  EXPECT_EQ(s.m_bAlarmTriggerRecordAtLoad, 1);
  // The program path is the folder with its trailing '/', as TempFolder::folder gives it.
  EXPECT_EQ(s.m_strProgramPath, dir_.folder());
  EXPECT_EQ(s.m_strDesktopPath, desktop());
  // Reading alone must not create the file; only WriteSetting does.
  EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "reading creates no file";
}

TEST_F(IniSettingsTest, ClosingWritesTheSavedKeysInOrderAndNoPassword) {
  CIniSettings s;
  BYTE turbo = 0;
  s.ReadSetting(turbo);
  s.m_strPassword = "Secret-Pa55";
  // WriteSetting reports success with 1; with no file present it creates one holding only this
  // section.
  ASSERT_EQ(s.WriteSetting(turbo), 1);

  const std::string text = tavix::test::readFile(settingsFile());
  // These 41 names are compared byte for byte, letter case and spelling included, and in this
  // exact order.
  const std::vector<std::string_view> wantKeys = {
      "brightness", "contrast", "saturation", "Image Resolution", "Username", "Server Name", "ServerPort",
      "Sub Port Number", "Zoom Ratio", "Frame Rate", "Target Bit Rate", "Peak Bit Rate", "Control Bit Rate Type",
      "Resolution Type", "Image Quility", "Selected Channel", "Dynamic Download Option", "Write CD Option",
      "Write CD Close Option", "Last Connection MAC1", "Last Connection MAC2", "Alarm Trigger Record",
      "RETR Alarm Record", "Alarm Enable Button", "Turbo repeat step", "Alarm Trigger Quality",
      "Alarm Trigger Resolution", "Trigger Wav Path LOWORD", "Trigger Close Time Hour", "Trigger Close Time Min",
      "Trigger Close Time date", "Alarm auto switch video", "Search List HDD", "Search List Type",
      "Search List Max Number", "Record Path", "Snapshot Path", "Upgrade FW Path", "Upgrade DVR FW Path",
      "Trigger Wav Path", "Network File Directory"};
  const auto got = lines(text);
  // 41 key lines plus the section header: 42 lines, with no blank or extra line.
  ASSERT_EQ(got.size(), wantKeys.size() + 1) << text;
  EXPECT_EQ(got[0], "[Lumora]");
  // Only the text before the first '=' is compared here; the values of a few keys are checked
  // below.
  for (std::size_t i = 0; i < wantKeys.size(); ++i)
    EXPECT_EQ(got[i + 1].substr(0, got[i + 1].find('=')), wantKeys[i]) << "line " << i + 1;

  // Each expected line is searched with its "\n" so a longer value with the same start cannot
  // match, e.g. "ServerPort=80" inside "ServerPort=8080\n".
  for (const std::string_view line :
       {"Username=mopel", "Server Name=192.168.1.10", "ServerPort=80", "Turbo repeat step=5", "contrast=96",
        "Search List Max Number=128", "RETR Alarm Record=1"})
    EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line;
  EXPECT_EQ(text.find("Secret-Pa55"), std::string::npos);
  // "assword" matches both "Password" and "password", so no key of that name is written in either
  // case.
  EXPECT_EQ(text.find("assword"), std::string::npos);
}

TEST_F(IniSettingsTest, WrittenValuesReadBackTheSame) {
  CIniSettings first;
  BYTE turbo = 0;
  first.ReadSetting(turbo);
  turbo = 9;
  first.m_dwImageResolution = 2;
  // 0xFFFFFFF0 is 4294967280; the read-back below must turn its signed text into this same value
  // again.
  first.m_dwBrightness = 0xFFFFFFF0u;  // saved as signed text
  first.m_dwContrast = 50;
  first.m_dwSaturation = 7;
  first.m_strUserName = "operator";
  first.m_strServerName = "10.20.30.40";
  first.m_wWebPort = 65535;
  first.m_dwSubPortNumber = 9999;
  first.m_wZoomRatio = 150;
  first.m_wFrameRate = 15;
  first.m_wTargetBitRate = 1000;
  first.m_wPeakBitRate = 1200;
  first.m_wBitRateControlType = 2;
  first.m_bResolutionType = 4;
  first.m_bImageQuality = 5;
  first.m_bAlarmAutoSwitchVideo = 1;
  first.m_wSearchListHdd = 3;
  first.m_bSearchListType = 2;
  first.m_wSearchListMaxNumber = 64;
  first.m_bSelectedChannel = 4;
  first.m_wLastMac1 = 0x12;
  first.m_wLastMac2 = 0x34;
  // Saving the alarm switch off must also show in the second object's at-load copy (checked after
  // the read).
  first.m_bAlarmTriggerRecord = 0;
  first.m_wAlarmEnableButton = 1;
  first.m_dwAlarmTriggerQuality = 2;
  first.m_dwAlarmTriggerResolution = 3;
  first.m_dwTriggerWavPathLoword = 0xFFFFFFFFu;  // saved as unsigned text
  first.m_bTriggerCloseHour = 23;
  first.m_bTriggerCloseMin = 59;
  first.m_bTriggerCloseDate = 31;
  // The record and snapshot folders do not exist yet; the second object's ReadSetting creates them
  // one level below the test folder.
  first.m_strRecordPath = dir_.folder() + "rec";
  first.m_strSnapshotPath = dir_.folder() + "snap";
  first.m_strUpgradeFWPath = dir_.folder() + "fw/";
  first.m_strUpgradeDvrFWPath = dir_.folder() + "dvr";
  first.m_strTriggerWavPath = dir_.folder() + "bell.wav";
  first.m_strNetworkFileDirectory = dir_.folder() + "net/";
  first.m_dwDynamicDownloadOption = 1;
  first.m_dwWriteCDOption = 1;
  first.m_dwWriteCDCloseOption = 1;
  // The file is new here, so the read below sees only what this save wrote.
  ASSERT_EQ(first.WriteSetting(turbo), 1);

  CIniSettings second;
  BYTE turboRead = 0;
  second.ReadSetting(turboRead);
  // Compares all 41 saved values, the turbo step 9 included, between the writer and a fresh
  // reader.
  EXPECT_EQ(dump(second, turboRead), dump(first, turbo));
  EXPECT_EQ(second.m_bAlarmTriggerRecordAtLoad, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "rec"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "snap"));
}

// A section whose name differs only in letter case ("[lumora]") is the program's section, and a
// key in any case ("SERVERPORT") is the one read and then rewritten in place.
TEST_F(IniSettingsTest, KeysTheProgramDoesNotSaveAndOtherSectionsStay) {
  tavix::test::writeFile(settingsFile(),
                         "; kept comment\n"
                         "[Other]\n"
                         "ServerPort=1\n"
                         "\n"
                         "[lumora]\n"
                         "LANGUAGE=1033\n"
                         "AvSwitch Option=2\n"
                         "Enable_ALARM=1\n"
                         "ALARM_DURATION=10\n"
                         "Alarm Trigger Audio=1\n"
                         "Alarm Audio New Path III=c:\\x.wav\n"
                         "Custom Key=abc\n"
                         "SERVERPORT=8080\n");
  CIniSettings s;
  BYTE turbo = 0;
  s.ReadSetting(turbo);
  // The key spelled in capitals is read as the port.
  EXPECT_EQ(s.m_wWebPort, 8080);
  s.WriteSetting(turbo);

  const auto got = lines(tavix::test::readFile(settingsFile()));
  const std::vector<std::string> kept = {
      "; kept comment",      "[Other]",         "ServerPort=1",
      "",                    "[lumora]",        "LANGUAGE=1033",
      "AvSwitch Option=2",   "Enable_ALARM=1",  "ALARM_DURATION=10",
      "Alarm Trigger Audio=1", "Alarm Audio New Path III=c:\\x.wav", "Custom Key=abc",
      "SERVERPORT=8080"};
  // 13 kept lines plus 40 new ones: 41 saved keys, less the port, whose existing line is updated
  // instead of added.
  ASSERT_GE(got.size(), kept.size() + 40);
  // Unknown keys, the comment, the blank line and the other section all stay in their places, byte
  // for byte.
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + kept.size()), kept);
  // Appended keys start right after the section's last existing line, beginning with the first
  // saved key.
  EXPECT_EQ(got[kept.size()], "brightness=0") << "new keys follow the section's last key";
}

// Setting.ini may be a link to a file kept elsewhere: the program's save at its close goes into
// that file, keeps every byte it does not change, and leaves the link a link. A loop of links is
// reported, and nothing is written.
TEST_F(IniSettingsTest, ClosingWritesALinkedFileWhereItLeadsAndKeepsEveryOtherByte) {
  const auto kept = dir_.path() / "kept" / "Setting.ini";
  std::filesystem::create_directory(kept.parent_path());
  // CRLF line ends and a port key in capitals, so the check below shows that the save changes only
  // the port's value and keeps the line ends.
  const std::string before = "; mine\r\n[Other]\r\nServerPort=1\r\n\r\n[Lumora]\r\nSERVERPORT=8080\r\nCustom Key=abc\r\n";
  tavix::test::writeFile(kept, before);
  // The link target is relative, so it is resolved from the link's own folder.
  std::filesystem::create_symlink("kept/Setting.ini", settingsFile());
  CIniSettings s;
  BYTE turbo = 0;
  s.ReadSetting(turbo);
  ASSERT_EQ(s.m_wWebPort, 8080);
  s.m_wWebPort = 9000;
  ASSERT_EQ(s.WriteSetting(turbo), 1);

  EXPECT_TRUE(std::filesystem::is_symlink(settingsFile()));
  const std::string after = tavix::test::readFile(kept);
  const std::string changed = "; mine\r\n[Other]\r\nServerPort=1\r\n\r\n[Lumora]\r\nSERVERPORT=9000\r\nCustom Key=abc\r\n";
  // Only the prefix is compared: the unchanged bytes plus 8080 turned into 9000; the other saved
  // keys follow it.
  EXPECT_EQ(after.substr(0, changed.size()), changed);
  // A lookup by "ServerPort" finds the line written as "SERVERPORT", so the updated value is what
  // a reader sees.
  EXPECT_EQ(tavix::settings::IniFile::load(kept).find("Lumora", "ServerPort").value_or(""), "9000");
  // The target's folder holds only the target, so any file written during the save next to it is
  // gone afterwards.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kept.parent_path()), {}), 1) << "no temporary file left";

  std::filesystem::remove(settingsFile());
  // A link that leads to itself: the save returns 0, the link stays, and the real file keeps the
  // bytes of the last save.
  std::filesystem::create_symlink("Setting.ini", settingsFile());
  EXPECT_EQ(s.WriteSetting(turbo), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(settingsFile()));
  EXPECT_EQ(tavix::test::readFile(kept), after);
}

// A Setting.ini the program did not read whole (longer than a profile is ever read, or a named pipe
// in its place) is not written over at the close: the save is reported failed and the file stays.
TEST_F(IniSettingsTest, ClosingOverASettingsFileNotReadWholeWritesNothing) {
  // About 1.3 times IniFile::kMaxFileSize, with a last section past the part that is read.
  const std::string image = tavix::test::profileBeyondTheReadBound("[Lumora]\r\nServerPort=8080\r\n");
  tavix::test::writeFile(settingsFile(), image);
  CIniSettings s;
  BYTE turbo = 0;
  s.ReadSetting(turbo);
  EXPECT_EQ(s.m_wWebPort, 8080) << "the part read still gives its values";
  s.m_wWebPort = 9000;
  // The port changed, but the save is refused (0) rather than writing back only the part that was
  // read.
  EXPECT_EQ(s.WriteSetting(turbo), 0);
  // == inside EXPECT_TRUE means a failure does not print both strings of over a megabyte.
  EXPECT_TRUE(tavix::test::readFile(settingsFile()) == image) << "the file changed";

  std::filesystem::remove(settingsFile());
  // A named pipe at the settings path; the save must report 0 and leave the pipe in place.
  ASSERT_EQ(::mkfifo(settingsFile().c_str(), 0600), 0);
  EXPECT_EQ(s.WriteSetting(turbo), 0);
  EXPECT_TRUE(std::filesystem::is_fifo(settingsFile()));
  // The test folder holds only the pipe: one entry, so no other file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "a file was left";
}

// A save that fails is noted in trace.log with the file and the system's reason; one that is done
// notes nothing.
TEST_F(IniSettingsTest, AFailedWriteIsNotedInTraceLogWithTheFileAndTheReason) {
  // Trace log with a 300-line limit in the test folder, so trace.log lands beside Setting.ini.
  InitTraceLog(300, dir_.folder());
  CIniSettings s;
  BYTE turbo = 0;
  s.ReadSetting(turbo);
  // A save that works returns 1 and adds nothing to the log.
  EXPECT_EQ(s.WriteSettingNotingFailure(turbo), 1);
  std::filesystem::remove(settingsFile());
  // A directory in place of the file makes the save fail with the system's "Is a directory"
  // reason.
  std::filesystem::create_directory(settingsFile());
  EXPECT_EQ(s.WriteSettingNotingFailure(turbo), 0);
  // The log is closed before it is read back, so its writer has ended and the line is in the file.
  CloseTraceLog();
  EXPECT_EQ(tavix::test::readFile(dir_.path() / "trace.log"),
            "WriteSetting failed: " + settingsFile().string() + ": Is a directory\r\n");
}

// One read case: the file body to load, a function that returns one member as text, and the text
// that member must hold.
struct ReadCase {
  std::string_view name;
  std::string_view body;
  std::string (*get)(const CIniSettings&);
  std::string_view want;
};

std::string upgradeFw(const CIniSettings& s) { return s.m_strUpgradeFWPath.get(); }
std::string upgradeDvrFw(const CIniSettings& s) { return s.m_strUpgradeDvrFWPath.get(); }
std::string retr(const CIniSettings& s) { return std::to_string(s.m_bRetrAlarmRecord); }
std::string port(const CIniSettings& s) { return std::to_string(s.m_wWebPort); }
std::string channel(const CIniSettings& s) { return std::to_string(s.m_bSelectedChannel); }
std::string brightness(const CIniSettings& s) { return std::to_string(s.m_dwBrightness); }
std::string loword(const CIniSettings& s) { return std::to_string(s.m_dwTriggerWavPathLoword); }
std::string server(const CIniSettings& s) { return s.m_strServerName.get(); }
std::string user(const CIniSettings& s) { return s.m_strUserName.get(); }
std::string alarmAtLoad(const CIniSettings& s) { return std::to_string(s.m_bAlarmTriggerRecordAtLoad); }

// 300 characters, longer than the 255 kept for a text member.
const std::string kLongName(300, 'h');
const std::string kLongServerLine = "Server Name=" + kLongName + "\n";

// Worked numbers: 65617 is 65536 + 81, so a 16-bit port keeps 81; 257 is 256 + 1, so a byte keeps
// 1; -16 in 32 bits is 4294967296 - 16 = 4294967280.
const ReadCase kReadCases[] = {
    {"upgrade folder gains a separator", "Upgrade FW Path=/srv/fw\n", upgradeFw, "/srv/fw/"},
    {"empty upgrade folder becomes a separator", "Upgrade FW Path=\n", upgradeFw, "/"},
    {"DVR upgrade folder loses one separator", "Upgrade DVR FW Path=/srv/dvr//\n", upgradeDvrFw, "/srv/dvr/"},
    {"R.E.T.R. recording is on at every load", "RETR Alarm Record=0\n", retr, "1"},
    {"a number is cut to its member", "ServerPort=65617\n", port, "81"},
    {"a byte member too", "Selected Channel=257\n", channel, "1"},
    {"negative text fills a 32-bit member", "brightness=-16\n", brightness, "4294967280"},
    {"unsigned text fills a 32-bit member", "Trigger Wav Path LOWORD=4294967295\n", loword, "4294967295"},
    {"a long text is cut to 255", kLongServerLine, server, std::string_view(kLongName).substr(0, 255)},
    {"names match in any letter case", "USERNAME=admin\n", user, "admin"},
    {"the loaded alarm switch is kept", "Alarm Trigger Record=0\n", alarmAtLoad, "0"},
};

TEST_F(IniSettingsTest, ReadRules) {
  // Each case rewrites the whole file and reads it into a fresh object, so cases cannot affect one
  // another.
  for (const auto& c : kReadCases) {
    writeSettings(std::string(c.body));
    CIniSettings s;
    BYTE turbo = 0;
    s.ReadSetting(turbo);
    EXPECT_EQ(c.get(s), c.want) << c.name;
  }
}

TEST_F(IniSettingsTest, EmptyRecordAndSnapshotPathsTakeTheDesktop) {
  // An empty value and a value of two quote marks both count as no folder.
  writeSettings("Record Path=\nSnapshot Path=\"\"\n");
  CIniSettings s;
  BYTE turbo = 0;
  s.ReadSetting(turbo);
  EXPECT_EQ(s.m_strRecordPath.get(), desktop());
  EXPECT_EQ(s.m_strSnapshotPath.get(), desktop());
}

// Without a home folder to keep (none at all, or a home that is missing or no folder: a service
// account's "/nonexistent", from the password database or from HOME) the folders fall back to that
// home, or "/", for the run, but the save keeps what the file had for each (no key, an empty one, a
// folder), so a later run with a home starts from its own. A folder the user picks in the run is saved.
TEST_F(IniSettingsTest, AFolderTakenForWantOfAHomeIsNotSaved) {
  // The five folder keys whose saved form must match what the file had before.
  const std::string kFolderKeys[] = {"Record Path", "Snapshot Path", "Upgrade FW Path", "Upgrade DVR FW Path",
                                     "Network File Directory"};
  const std::filesystem::path missing = dir_.path() / "nonexistent";
  // A plain file used as a home, to check a home that exists but is no folder.
  const std::filesystem::path file = dir_.path() / "home-file";
  tavix::test::writeFile(file, "not a folder\n");
  // home is the HOME value (nullopt means unset), passwordHome the home the password database
  // gives, and runsIn the record folder expected for the run.
  struct Home {
    const char* name;
    std::optional<std::string> home;
    std::optional<std::filesystem::path> passwordHome;
    std::string runsIn;
  };
  const Home kHomes[] = {
      {"no home", std::nullopt, std::nullopt, "/"},
      {"HOME unset, the database's home missing", std::nullopt, missing, missing.string()},
      {"HOME empty, the database's home missing", "", missing, missing.string()},
      {"HOME unset, the database's home a file", std::nullopt, file, file.string()},
      {"HOME missing", missing.string(), std::nullopt, missing.string()},
  };
  struct Case {
    const char* name;
    std::string body;
  };
  const Case kCases[] = {
      {"no folder keys", "contrast=50\n"},
      {"empty folders", "Record Path=\nSnapshot Path=\ncontrast=50\n"},
      {"folders of its own", "Record Path=" + dir_.folder() + "rec\nSnapshot Path=" + dir_.folder() +
                                 "snap\nNetwork File Directory=" + dir_.folder() + "down/\ncontrast=50\n"},
  };
  // The run makes its record folder, here the missing home itself (its parent can be written, unlike
  // "/" above "/nonexistent"): each run starts with it missing again.
  const auto read = [&](CIniSettings& s, BYTE& turbo) {
    const BOOL done = s.ReadSetting(turbo);
    std::filesystem::remove(missing);
    return done;
  };
  for (const Home& h : kHomes) {
    SCOPED_TRACE(h.name);
    // A null pointer stands for HOME unset; an empty optional home is passed as the empty string.
    tavix::test::HomeForTest home(h.home ? h.home->c_str() : nullptr, h.passwordHome);
    for (const Case& c : kCases) {
      writeSettings(c.body);
      // The file as it stood before the save: a missing key must stay missing, and an empty or set
      // key must keep its value.
      const tavix::settings::IniFile before = tavix::settings::IniFile::load(settingsFile());
      CIniSettings s;
      BYTE turbo = 0;
      ASSERT_EQ(read(s, turbo), 1) << c.name;
      // Changing the contrast gives the save something real to write; the check on "60" proves the
      // save went through.
      s.m_dwContrast = 60;
      ASSERT_EQ(s.WriteSetting(turbo), 1) << c.name;
      const tavix::settings::IniFile after = tavix::settings::IniFile::load(settingsFile());
      EXPECT_EQ(after.find("Lumora", "contrast"), "60") << c.name;
      for (const std::string& key : kFolderKeys)
        EXPECT_EQ(after.find("Lumora", key), before.find("Lumora", key)) << c.name << ": " << key;
    }

    // A file without folder keys, so the run's record folder comes only from the fallback home.
    writeSettings("contrast=50\n");
    CIniSettings s;
    BYTE turbo = 0;
    ASSERT_EQ(read(s, turbo), 1);
    EXPECT_EQ(s.m_strRecordPath.get(), h.runsIn) << "the run still has a folder";
    // A folder set by the user during the run is saved even when no home is available.
    s.m_strRecordPath.set(dir_.folder() + "picked");
    ASSERT_EQ(s.WriteSetting(turbo), 1);
    EXPECT_EQ(tavix::settings::IniFile::load(settingsFile()).find("Lumora", "Record Path"), dir_.folder() + "picked");
  }
}

// Without HOME the folders are those of the home the password database gives, and are saved.
TEST_F(IniSettingsTest, WithoutHomeTheFoldersAreThoseOfTheUsersHome) {
  // HOME is unset and the database gives a home that exists, so the folders follow it and are
  // saved.
  tavix::test::HomeForTest databaseHome(nullptr, dir_.path() / "home");
  std::filesystem::create_directory(dir_.path() / "home");
  CIniSettings s;
  BYTE turbo = 0;
  ASSERT_EQ(s.ReadSetting(turbo), 1);
  ASSERT_EQ(s.WriteSetting(turbo), 1);
  const tavix::settings::IniFile saved = tavix::settings::IniFile::load(settingsFile());
  // The record folder is saved without a trailing separator; the network folder is saved with one.
  EXPECT_EQ(saved.find("Lumora", "Record Path"), (dir_.path() / "home").string());
  EXPECT_EQ(saved.find("Lumora", "Network File Directory"), (dir_.path() / "home").string() + "/");
}

TEST_F(IniSettingsTest, CreatesOneFolderLevelOnly) {
  // "rec" sits directly in an existing folder and can be made; "a/b" needs "a" first, which is not
  // made, so b is not made either.
  writeSettings("Record Path=" + dir_.folder() + "rec\nSnapshot Path=" + dir_.folder() + "a/b\n");
  CIniSettings s;
  BYTE turbo = 0;
  s.ReadSetting(turbo);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "rec"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "a"));
}

TEST_F(IniSettingsTest, TypedHostNameIsSavedInPlaceOfTheAddress) {
  CIniSettings s;
  BYTE turbo = 0;
  s.ReadSetting(turbo);
  s.m_strServerName = "10.1.2.3";
  // A typed host name, when not empty, is saved in place of the address; an empty one lets the
  // address be saved.
  s.m_szServerName = "dvr.example.lan";
  s.WriteSetting(turbo);
  EXPECT_NE(tavix::test::readFile(settingsFile()).find("Server Name=dvr.example.lan\n"), std::string::npos);

  s.m_szServerName = "";
  s.WriteSetting(turbo);
  EXPECT_NE(tavix::test::readFile(settingsFile()).find("Server Name=10.1.2.3\n"), std::string::npos);
}

TEST_F(IniSettingsTest, ConnectionDefaultsComeFromTheGivenBlock) {
  // The block gives user name, password and server in that order; the password is set by the
  // constructor alone, before any read.
  CIniSettings s({"admin", "changeme", "10.0.0.9"});
  EXPECT_EQ(s.m_strPassword.get(), "changeme");
  BYTE turbo = 0;
  // With no file present, the user name and server come from the block instead of the built-in
  // defaults.
  s.ReadSetting(turbo);
  EXPECT_EQ(s.m_strUserName.get(), "admin");
  EXPECT_EQ(s.m_strServerName.get(), "10.0.0.9");
  s.WriteSetting(turbo);
  // The given password is not written to the file either.
  EXPECT_EQ(tavix::test::readFile(settingsFile()).find("changeme"), std::string::npos);
}

TEST_F(IniSettingsTest, NothingIsWrittenBeforeTheFolderIsKnown) {
  CIniSettings s;
  // WriteSetting before ReadSetting has no folder to write in, so it returns 0 and creates
  // nothing.
  EXPECT_EQ(s.WriteSetting(5), 0);
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

}  // namespace
