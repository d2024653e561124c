// Every reader of a local file, with a named pipe in its file's place. Here, above every
// layer, because the readers live in all of them.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "burn/library_file_check.h"
#include "gui/skin_image.h"
#include "login/ip_record_file.h"
#include "net/firmware_image.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "ptz/ctrl_file.h"
#include "res/string_table.h"
#include "settings/ini_settings.h"
#include "settings/system_config.h"
#include "settings/trace_log.h"
#include "stream/alarm_sound.h"
#include "stream/firmware_header.h"
#include "support/alarm_list_added.h"
#include "support/compressed_time.h"
#include "sysdlg/pages/alarm/alarm_list_rows.h"

namespace fs = std::filesystem;

namespace {

// A reader that works returns at once; this only bounds a run where one waits on the pipe.
constexpr auto kPromptly = std::chrono::seconds(10);

struct Reader {
  const char* what;
  const char* pipe;  // the file name the pipe takes, in the folder the test makes
  std::function<void(const fs::path& folder)> readAndCheck;
};

class LocalFileReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavix-readers-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    previousFolder_ = tavix::platform::programFolder();
    tavix::platform::setMessageBoxSink([this](std::string_view text) { boxes_.emplace_back(text); });
  }
  void TearDown() override {
    tavix::platform::setMessageBoxSink(nullptr);
    tavix::platform::setProgramFolder(previousFolder_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs the reader on a thread of its own; false when it has not returned within the
  // bound. A reader caught in the pipe's open is then let go by a writer that comes and goes.
  bool returnsPromptly(const Reader& reader, const fs::path& folder) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    std::thread([reader, folder, done] {
      reader.readAndCheck(folder);
      done->set_value();
    }).detach();
    if (returned.wait_for(kPromptly) == std::future_status::ready) return true;
    const int writer = ::open((folder / reader.pipe).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    returned.wait_for(kPromptly);
    return false;
  }

  fs::path folder_;
  fs::path previousFolder_;
  std::vector<std::string> boxes_;
};

// An alarm list whose one record names `recording`.
void WriteAlarmList(const fs::path& list, const fs::path& recording) {
  AlarmDBRecord record;
  tavix::settings::CopyToField(recording.string(), record.szPath, sizeof record.szPath);
  const tavix::settings::AlarmDBFileHeader header{ALARMDB_MAGIC, 1};
  std::string image(reinterpret_cast<const char*>(&header), sizeof header);
  image.append(reinterpret_cast<const char*>(&record), sizeof record);
  ASSERT_TRUE(tavix::platform::replaceFile(list, image).done());
}

TEST_F(LocalFileReaders, RefuseANamedPipeInPlaceOfTheirFileAtOnce) {
  const Reader readers[] = {
      {"the alarm list's load", "AlarmData.dat",
       [](const fs::path& folder) {
         SystemConfig list;
         EXPECT_EQ(list.AlarmDB_LoadList(), tavix::settings::AlarmDBLoad::Unreadable);
         EXPECT_TRUE(fs::is_fifo(folder / "AlarmData.dat")) << "left where it is";
         EXPECT_FALSE(fs::exists(folder / "AlarmData.dat.bad"));
       }},
      {"the alarm list's new record", "AlarmData.dat",
       [](const fs::path&) {
         SystemConfig list;
         list.AlarmDB_SetCurrentFile("/nowhere/a.lmr");
         EXPECT_EQ(tavix::test::AddAlarmRecord(list, 5, "CH1"), 0);
       }},
      {"the alarm list's check of a recording", "recording.lmr",
       [](const fs::path& folder) {
         WriteAlarmList(folder / "AlarmData.dat", folder / "recording.lmr");
         SystemConfig list;
         ASSERT_EQ(list.AlarmDB_LoadList(), tavix::settings::AlarmDBLoad::Loaded);
         ASSERT_EQ(list.m_lpAlarmDBItem_Struct.size(), 1u);
         EXPECT_EQ(list.m_lpAlarmDBItem_Struct[0].bFlags & ALARMDB_FLAG_FILE_MISSING, ALARMDB_FLAG_FILE_MISSING);
       }},
      {"the Alarm List page's check of a recording", "recording.lmr",
       [](const fs::path& folder) { EXPECT_FALSE(tavix::sysdlg::RecordingPresent((folder / "recording.lmr").string())); }},
      {"Setting.ini", "Setting.ini",
       [](const fs::path&) {
         CIniSettings settings(tavix::settings::kFactoryConnectionDefaults);
         BYTE turbo = 0;
         settings.ReadSetting(turbo);
         EXPECT_EQ(settings.m_strUserName.get(), tavix::settings::kFactoryConnectionDefaults.userName);
       }},
      {"the desktop folder's entry", "user-dirs.dirs",
       [](const fs::path&) { EXPECT_EQ(tavix::platform::desktopFolder(), tavix::platform::homeFolder()); }},
      {"CtrlFile.ini", "CtrlFile.ini",
       [](const fs::path&) {
         tavix::ptz::CtrlFileDevices devices;
         EXPECT_EQ(tavix::ptz::ReadCtrlFile(devices), 0);
       }},
      {"a firmware image", "image.BIN",
       [](const fs::path& folder) {
         unsigned message = 0;
         EXPECT_FALSE(LoadFirmwareImage(folder / "image.BIN", message));
         EXPECT_EQ(message, tavix::net::kFirmwareReadFailed);
       }},
      {"a firmware header", "image.BIN",
       [](const fs::path& folder) {
         DWORD length = 0;
         EXPECT_EQ(tavix::stream::CheckFirmwareHeader(folder / "image.BIN", "1000", length), -1);
       }},
      {"the alarm sound and its fallback", "alarm.wav",
       [](const fs::path& folder) {
         CAlarmSound sound;
         EXPECT_EQ(sound.LoadWave((folder / "alarm.wav").string()), 0);
       }},
      {"trace.log", "trace.log",
       [](const fs::path& folder) {
         InitTraceLog(30, folder.string() + "/");
         WriteTraceLog("a line");
         CloseTraceLog();
         EXPECT_TRUE(fs::is_fifo(folder / "trace.log"));
       }},
      {"the address book", "IPRecord.dat",
       [](const fs::path& folder) { EXPECT_FALSE(tavix::login::IPRecordFile(folder / "IPRecord.dat").Load()); }},
      {"the disc engine's library check", "NeroAPI.so",
       [](const fs::path& folder) {
         EXPECT_NE(tavix::burn::LibraryFileProblem((folder / "NeroAPI.so").string()).find("not a regular file"),
                   std::string::npos);
       }},
      {"a picture", "picture.bmp",
       [](const fs::path& folder) { EXPECT_TRUE(tavix::gui::LoadImageFile(folder / "picture.bmp").isNull()); }},
  };
  for (const Reader& reader : readers) {
    const fs::path folder = folder_ / std::to_string(&reader - readers);
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_EQ(::mkfifo((folder / reader.pipe).c_str(), 0600), 0) << reader.what;
    tavix::platform::setProgramFolder(folder);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    EXPECT_TRUE(returnsPromptly(reader, folder)) << reader.what;
    ::unsetenv("XDG_CONFIG_HOME");
  }
  // CtrlFile.ini's failure is told as it is for a missing file.
  EXPECT_EQ(boxes_, std::vector<std::string>{std::string(tavix::res::LoadStringText(4094))});
}

// Holds a write lease on a file from a process of its own, as a file server's oplock or an NFS
// delegation does: another open is refused with EWOULDBLOCK until the holder lets go, which it
// does `releaseMs` after the first refused open asked it to.
class LeaseHolder {
 public:
  LeaseHolder(const fs::path& file, int releaseMs) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only calls that are safe after a fork of a threaded process.
      ::close(ready[0]);
      sigset_t breakSignal;
      sigemptyset(&breakSignal);
      sigaddset(&breakSignal, SIGIO);
      sigprocmask(SIG_BLOCK, &breakSignal, nullptr);
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      const char held = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? '1' : '0';
      [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
      const timespec bound{30, 0};
      if (held == '1' && sigtimedwait(&breakSignal, nullptr, &bound) == SIGIO) {
        const timespec hold{releaseMs / 1000, (releaseMs % 1000) * 1000000L};
        nanosleep(&hold, nullptr);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    char held = '0';
    held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == '1';
    ::close(ready[0]);
  }
  ~LeaseHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// Why a write lease cannot be had on a file in `folder` (its file system or the kernel's settings
// grant none); nothing when one can.
std::optional<std::string> LeaseRefusal(const fs::path& folder) {
  const fs::path probe = folder / "lease-probe";
  std::ofstream(probe).close();
  std::optional<std::string> refusal;
  const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) refusal = std::strerror(errno);
  if (fd >= 0) ::close(fd);
  fs::remove(probe);
  return refusal;
}

std::string LeasedFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct LeasedReader {
  const char* what;
  const char* file;
  std::function<void(const fs::path& folder)> prepare;
  // Reads with the lease held; `letsGo` tells whether its holder gives it up in time.
  std::function<void(const fs::path& folder, bool letsGo)> readAndCheck;
};

// A lease of another process is given up once asked: the reader waits for that and reads the file.
// A holder that keeps it, like any open that fails, leaves the file as it was: never moved aside,
// never written over with what could not be read.
TEST_F(LocalFileReaders, WaitForALeaseAndKeepTheFileWhenTheOpenStillFails) {
  const auto aList = [](const fs::path& folder) { WriteAlarmList(folder / "AlarmData.dat", "/rec/a.lmr"); };
  const LeasedReader readers[] = {
      {"the alarm list's load", "AlarmData.dat", aList,
       [](const fs::path&, bool letsGo) {
         SystemConfig list;
         EXPECT_EQ(list.AlarmDB_LoadList(),
                   letsGo ? tavix::settings::AlarmDBLoad::Loaded : tavix::settings::AlarmDBLoad::Unreadable);
         EXPECT_EQ(list.m_lpAlarmDBItem_Struct.size(), letsGo ? 1u : 0u);
       }},
      {"the alarm list's new record", "AlarmData.dat", aList,
       [](const fs::path& folder, bool letsGo) {
         SystemConfig list;
         list.AlarmDB_SetCurrentFile("/rec/b.lmr");
         EXPECT_EQ(tavix::test::AddAlarmRecord(list, 5, "CH1"), letsGo ? 1 : 0);
         if (!letsGo) return;
         SystemConfig again;
         ASSERT_EQ(again.AlarmDB_LoadList(), tavix::settings::AlarmDBLoad::Loaded);
         EXPECT_EQ(again.m_lpAlarmDBItem_Struct.size(), 2u) << folder;
       }},
      {"the alarm list's deletion", "AlarmData.dat", aList,
       [](const fs::path&, bool letsGo) {
         SystemConfig list;
         list.m_lpAlarmDBItem_Struct.resize(1);
         tavix::settings::CopyToField("/rec/a.lmr", list.m_lpAlarmDBItem_Struct[0].szPath,
                                      sizeof list.m_lpAlarmDBItem_Struct[0].szPath);
         list.m_lpAlarmDBItem_Struct[0].bFlags = ALARMDB_FLAG_DELETE;
         list.SetModified();
         EXPECT_EQ(list.AlarmDB_SaveDeleted(), letsGo ? 1 : 0);
       }},
      {"trace.log", "trace.log",
       [](const fs::path& folder) { std::ofstream(folder / "trace.log", std::ios::binary) << "earlier\r\n"; },
       [](const fs::path& folder, bool letsGo) {
         InitTraceLog(30, folder.string() + "/");
         WriteTraceLog("a line");
         CloseTraceLog();
         if (letsGo) {
           EXPECT_EQ(LeasedFileBytes(folder / "trace.log"), "earlier\r\na line\r\n");
         }
       }},
      {"the address book", "IPRecord.dat",
       [](const fs::path& folder) {
         ASSERT_TRUE(tavix::login::IPRecordFile(folder / "IPRecord.dat").Save({{"admin", "127.0.0.1", "door", "80"}}).done());
       },
       [](const fs::path& folder, bool letsGo) {
         const auto loaded = tavix::login::IPRecordFile(folder / "IPRecord.dat").Load();
         ASSERT_EQ(loaded.has_value(), letsGo);
         if (letsGo) {
           EXPECT_EQ(loaded->entries.size(), 1u);
         }
       }},
  };
  if (const auto refusal = LeaseRefusal(folder_)) {
    GTEST_SKIP() << "no write lease can be taken on a file in " << folder_ << " (" << *refusal
                 << "): this file system does not grant leases, so no reader can be held up by one";
  }
  for (const bool letsGo : {true, false}) {
    for (const LeasedReader& reader : readers) {
      const std::string name = std::string(reader.what) + (letsGo ? ", lease given up" : ", lease kept");
      const fs::path folder = folder_ / (std::to_string(&reader - readers) + (letsGo ? "-up" : "-kept"));
      ASSERT_TRUE(fs::create_directory(folder));
      tavix::platform::setProgramFolder(folder);
      reader.prepare(folder);
      ASSERT_FALSE(HasFailure()) << name;
      const std::string before = LeasedFileBytes(folder / reader.file);
      {
        // The holder that keeps its lease outlasts the reader's tries, which alone are compressed.
        LeaseHolder lease(folder / reader.file, letsGo ? 100 : 30000);
        ASSERT_TRUE(lease.held()) << name;
        std::optional<tavix::testsupport::CompressedTime> fast;
        if (!letsGo) fast.emplace(0.05);
        reader.readAndCheck(folder, letsGo);
      }
      if (!letsGo) {
        EXPECT_EQ(LeasedFileBytes(folder / reader.file), before) << name;
      }
      // Nothing but the file and, for a shared list, the lock every copy takes beside it.
      for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_TRUE(entry.path().extension() == fs::path(reader.file).extension() ||
                    entry.path().filename() == std::string(reader.file) + ".lock")
            << name << ": " << entry.path();
    }
  }
}

}  // namespace
