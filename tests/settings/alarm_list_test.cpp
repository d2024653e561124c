#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/error_text.h"
#include "platform/folders.h"
#include "settings/system_config.h"
#include "settings/temp_folder.h"
#include "support/alarm_list_added.h"
#include "support/another_copys_lock.h"
#include "support/compressed_time.h"
#include "support/failing_replace_step.h"
#include "support/reads_of_a_file.h"
#include "support/socket_file.h"

using tavix::settings::AlarmDBFileHeader;
using tavix::settings::AlarmDBLoad;
using tavix::settings::CopyToField;

namespace {

namespace fs = std::filesystem;

AlarmDBRecord Record(const std::string& path, DWORD frames) {
  AlarmDBRecord r;
  CopyToField(path, r.szPath, sizeof r.szPath);
  r.dwFrames = frames;
  return r;
}

class AlarmListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    tavix::platform::setProgramFolder(dir_);
  }

  fs::path ListPath() const { return dir_ / "AlarmData.dat"; }
  std::vector<char> FileBytes(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteList(WORD magic, const std::vector<AlarmDBRecord>& records, std::size_t claimed = SIZE_MAX) {
    std::ofstream out(ListPath(), std::ios::binary | std::ios::trunc);
    const AlarmDBFileHeader h{magic, static_cast<WORD>(claimed == SIZE_MAX ? records.size() : claimed)};
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size() * sizeof(AlarmDBRecord)));
  }
  std::vector<AlarmDBRecord> ReadList(AlarmDBFileHeader& h) const {
    const std::vector<char> b = FileBytes(ListPath());
    EXPECT_GE(b.size(), 4u);
    std::memcpy(&h, b.data(), 4);
    std::vector<AlarmDBRecord> records((b.size() - 4) / sizeof(AlarmDBRecord));
    std::memcpy(records.data(), b.data() + 4, records.size() * sizeof(AlarmDBRecord));
    EXPECT_EQ(records.size(), h.wCount);
    return records;
  }
  void Append(SystemConfig& db, const std::string& path, DWORD frames) {
    db.AlarmDB_SetCurrentFile(path);
    SYSTEMTIME start;
    start.wYear = 2007, start.wMonth = 2, start.wDay = 12, start.wHour = 9;
    db.AlarmDB_SetStartTime(start);
    ASSERT_EQ(tavix::test::AddAlarmRecord(db, frames, "192.168.1.10"), 1);
  }
  tavix::test::TempFolder temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(AlarmListTest, FirstRecordingCreatesTheList) {
  SystemConfig db;
  Append(db, "/rec/ALARM_MJPEG_070212T090000_AbCd.lmr", 42);
  AlarmDBFileHeader h;
  const auto records = ReadList(h);
  EXPECT_EQ(h.wMagic, ALARMDB_MAGIC);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].wSerial, 0);
  EXPECT_STREQ(records[0].szPath, "/rec/ALARM_MJPEG_070212T090000_AbCd.lmr");
  EXPECT_EQ(records[0].dwFrames, 42u);
  EXPECT_STREQ(records[0].szSource, "192.168.1.10");
  EXPECT_EQ(records[0].stStartTime.wYear, 2007);
  EXPECT_EQ(FileBytes(ListPath()).size(), 4u + 316u);
}

// Serial numbers follow the list on disk: they start again in a list made anew, and go on from
// the newest record whichever copy of the program (here a second object) added it.
TEST_F(AlarmListTest, SerialNumbersFollowTheListOnDisk) {
  SystemConfig db;
  Append(db, "/rec/a", 1);
  Append(db, "/rec/b", 2);
  fs::remove(ListPath());
  Append(db, "/rec/c", 3);
  Append(db, "/rec/d", 4);
  AlarmDBFileHeader h;
  auto records = ReadList(h);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].wSerial, 0);
  EXPECT_EQ(records[1].wSerial, 1);
  EXPECT_EQ(db.Count(), 2);

  SystemConfig other;
  Append(other, "/rec/e", 5);
  Append(db, "/rec/f", 6);
  records = ReadList(h);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].wSerial, 2);
  EXPECT_EQ(records[3].wSerial, 3);
}

TEST_F(AlarmListTest, FullListDropsTheOldest) {
  std::vector<AlarmDBRecord> records;
  for (int i = 0; i < ALARMDB_MAX_RECORDS - 1; ++i) records.push_back(Record("/rec/" + std::to_string(i), i));
  WriteList(ALARMDB_MAGIC, records);
  SystemConfig db;
  Append(db, "/rec/new1", 1);
  AlarmDBFileHeader h;
  auto got = ReadList(h);
  ASSERT_EQ(got.size(), ALARMDB_MAX_RECORDS);
  EXPECT_STREQ(got.front().szPath, "/rec/0");

  Append(db, "/rec/new2", 2);
  got = ReadList(h);
  ASSERT_EQ(got.size(), ALARMDB_MAX_RECORDS);
  EXPECT_STREQ(got.front().szPath, "/rec/1");
  EXPECT_STREQ(got.back().szPath, "/rec/new2");
  EXPECT_STREQ(got[got.size() - 2].szPath, "/rec/new1");
}

TEST_F(AlarmListTest, ListClaimingMoreRecordsThanItHoldsKeepsWhatItHolds) {
  WriteList(ALARMDB_MAGIC, {Record("/rec/a", 1), Record("/rec/b", 2)}, 900);
  SystemConfig db;
  Append(db, "/rec/c", 3);
  AlarmDBFileHeader h;
  const auto got = ReadList(h);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_STREQ(got[2].szPath, "/rec/c");
}

TEST_F(AlarmListTest, AppendLeavesAForeignFileAlone) {
  struct Case {
    std::vector<char> bytes;
  };
  const Case cases[] = {{{'\x86', '\x99', 1, 0}}, {{'x'}}, {{}}};
  for (const Case& c : cases) {
    {
      std::ofstream out(ListPath(), std::ios::binary | std::ios::trunc);
      out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    SystemConfig db;
    db.AlarmDB_SetCurrentFile("/rec/x");
    EXPECT_EQ(tavix::test::AddAlarmRecord(db, 1, "src"), 0);
    EXPECT_EQ(FileBytes(ListPath()), c.bytes);
  }
}

TEST_F(AlarmListTest, LongTextsAreCutInsideTheirFields) {
  SystemConfig db;
  const std::string longPath(400, 'p');
  db.AlarmDB_SetCurrentFile(longPath);
  ASSERT_EQ(tavix::test::AddAlarmRecord(db, 1, std::string(40, 's') + "\xC3\xA9"), 1);
  AlarmDBFileHeader h;
  const auto got = ReadList(h);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(std::strlen(got[0].szPath), 259u);
  EXPECT_EQ(std::strlen(got[0].szSource), 31u);
  // A two-byte character is never cut in half.
  char field[4];
  CopyToField("ab\xC3\xA9", field, sizeof field);
  EXPECT_STREQ(field, "ab");
}

TEST_F(AlarmListTest, LoadingMarksMissingRecordFiles) {
  const fs::path present = dir_ / "present.lmr";
  std::ofstream(present) << "x";
  WriteList(ALARMDB_MAGIC, {Record(present.string(), 1), Record((dir_ / "gone.lmr").string(), 2)});
  SystemConfig db;
  ASSERT_EQ(db.AlarmDB_LoadList(), AlarmDBLoad::Loaded);
  ASSERT_EQ(db.m_lpAlarmDBItem_Struct.size(), 2u);
  EXPECT_EQ(db.m_lpAlarmDBItem_Struct[0].bFlags & ALARMDB_FLAG_FILE_MISSING, 0);
  EXPECT_EQ(db.m_lpAlarmDBItem_Struct[1].bFlags & ALARMDB_FLAG_FILE_MISSING, ALARMDB_FLAG_FILE_MISSING);
}

TEST_F(AlarmListTest, LoadingCreatesAMissingList) {
  SystemConfig db;
  EXPECT_EQ(db.AlarmDB_LoadList(), AlarmDBLoad::Created);
  EXPECT_EQ(FileBytes(ListPath()), (std::vector<char>{'\x87', '\x99', 0, 0}));
  EXPECT_TRUE(db.m_lpAlarmDBItem_Struct.empty());
}

TEST_F(AlarmListTest, LoadingMovesAForeignFileAside) {
  struct Case {
    std::vector<char> bytes;
    AlarmDBLoad want;
  };
  const Case cases[] = {{{'\x86', '\x99', 1, 0, 'd', 'a', 't', 'a'}, AlarmDBLoad::NotAList},
                        {{'\x87'}, AlarmDBLoad::ReadFailed}};
  std::vector<std::string> aside = {".bad", ".bad1"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    {
      std::ofstream out(ListPath(), std::ios::binary | std::ios::trunc);
      out.write(cases[i].bytes.data(), static_cast<std::streamsize>(cases[i].bytes.size()));
    }
    SystemConfig db;
    EXPECT_EQ(db.AlarmDB_LoadList(), cases[i].want);
    EXPECT_FALSE(fs::exists(ListPath()));
    // Never deleted, and an earlier file moved aside is not replaced.
    EXPECT_EQ(FileBytes(ListPath().string() + aside[i]), cases[i].bytes);
  }
}

// A list behind a link is kept aside where the link leads, and the link stays: the next recording
// makes the new list there, not a plain file in the link's place.
TEST_F(AlarmListTest, LoadingMovesAForeignFileAsideWhereItsLinkLeads) {
  const fs::path kept = dir_ / "kept" / "alarms.dat";
  fs::create_directories(kept.parent_path());
  std::ofstream(kept, std::ios::binary) << "not a list";
  fs::create_symlink(kept, ListPath());
  SystemConfig db;
  tavix::settings::AlarmDBSave loaded;
  EXPECT_EQ(db.AlarmDB_LoadList(&loaded), AlarmDBLoad::NotAList);
  const fs::path keptAs = loaded.keptAs;
  EXPECT_EQ(keptAs, kept.string() + ".bad");
  EXPECT_EQ(FileBytes(keptAs), (std::vector<char>{'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 's', 't'}));
  EXPECT_TRUE(fs::is_symlink(ListPath()));
  EXPECT_FALSE(fs::exists(dir_ / "AlarmData.dat.bad"));

  Append(db, "/rec/a.lmr", 1);
  EXPECT_TRUE(fs::is_symlink(ListPath()));
  AlarmDBFileHeader h;
  EXPECT_EQ(ReadList(h).size(), 1u);
  EXPECT_EQ(fs::file_size(kept), sizeof h + sizeof(AlarmDBRecord));
}

// A delete that is not written leaves the file as it was and keeps the marks; one whose folder did
// not reach the disk has written the file. Either way it says which, and that it is not done.
TEST_F(AlarmListTest, DeletingTellsHowItLeftTheFile) {
  using Outcome = tavix::platform::FileReplacement::Outcome;
  struct Case {
    tavix::platform::ReplaceStep failing;
    int error;
    Outcome want;
    std::size_t left;
  };
  const Case kCases[] = {{tavix::platform::ReplaceStep::kMakeNewFile, EROFS, Outcome::kKept, 2},
                         {tavix::platform::ReplaceStep::kSyncFolder, EIO, Outcome::kReplacedUnsynced, 1}};
  for (const Case& c : kCases) {
    WriteList(ALARMDB_MAGIC, {Record("/rec/a", 1), Record("/rec/b", 2)});
    SystemConfig db;
    ASSERT_EQ(db.AlarmDB_LoadList(), AlarmDBLoad::Loaded);
    db.m_lpAlarmDBItem_Struct[0].bFlags |= ALARMDB_FLAG_DELETE;
    db.SetModified();
    tavix::settings::AlarmDBSave saved;
    {
      tavix::test::FailingReplaceStep fault(c.failing, c.error);
      EXPECT_EQ(db.AlarmDB_SaveDeleted(&saved), 0) << c.error;
    }
    EXPECT_EQ(saved.file, ListPath()) << c.error;
    EXPECT_EQ(saved.written.outcome, c.want) << c.error;
    EXPECT_EQ(saved.written.error, c.error) << c.error;
    AlarmDBFileHeader h;
    EXPECT_EQ(ReadList(h).size(), c.left) << c.error;
    EXPECT_EQ(db.m_lpAlarmDBItem_Struct.size(), c.want == Outcome::kKept ? 2u : 0u) << c.error;
  }
}

// A file that is no list when the delete comes is moved aside first, and where it went is told.
TEST_F(AlarmListTest, DeletingOverAForeignFileKeepsItAside) {
  SystemConfig db;
  ASSERT_EQ(db.AlarmDB_LoadList(), AlarmDBLoad::Created);
  db.m_lpAlarmDBItem_Struct = {Record("/rec/a", 1), Record("/rec/b", 2)};
  db.m_lpAlarmDBItem_Struct[0].bFlags = ALARMDB_FLAG_DELETE;
  std::ofstream(ListPath(), std::ios::binary | std::ios::trunc) << "xy";
  db.SetModified();
  tavix::settings::AlarmDBSave saved;
  EXPECT_EQ(db.AlarmDB_SaveDeleted(&saved), 1);
  EXPECT_EQ(saved.keptAs, ListPath().string() + ".bad");
  EXPECT_EQ(FileBytes(saved.keptAs), (std::vector<char>{'x', 'y'}));
  AlarmDBFileHeader h;
  EXPECT_EQ(ReadList(h).size(), 1u);

  // One that cannot be kept aside (every name for it taken) is not written over either.
  std::ofstream(ListPath(), std::ios::binary | std::ios::trunc) << "xy";
  for (int i = 1; i < 1000; ++i) std::ofstream(ListPath().string() + ".bad" + std::to_string(i)) << i;
  db.m_lpAlarmDBItem_Struct = {Record("/rec/a", 1)};
  db.SetModified();
  EXPECT_EQ(db.AlarmDB_SaveDeleted(&saved), 0);
  EXPECT_TRUE(saved.keptAs.empty());
  EXPECT_EQ(saved.written.outcome, tavix::platform::FileReplacement::Outcome::kKept);
  EXPECT_EQ(FileBytes(ListPath()), (std::vector<char>{'x', 'y'}));
}

TEST_F(AlarmListTest, DeletingRemovesEveryRecordOfThePath) {
  WriteList(ALARMDB_MAGIC, {Record("/rec/a", 1), Record("/rec/b", 2), Record("/rec/a", 3), Record("/rec/c", 4)});
  SystemConfig db;
  ASSERT_EQ(db.AlarmDB_LoadList(), AlarmDBLoad::Loaded);
  db.m_lpAlarmDBItem_Struct[2].bFlags |= ALARMDB_FLAG_DELETE;

  // Without the modified flag nothing happens.
  EXPECT_EQ(db.AlarmDB_SaveDeleted(), 1);
  AlarmDBFileHeader h;
  EXPECT_EQ(ReadList(h).size(), 4u);

  db.SetModified();
  EXPECT_EQ(db.AlarmDB_SaveDeleted(), 1);
  const auto got = ReadList(h);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_STREQ(got[0].szPath, "/rec/b");
  EXPECT_STREQ(got[1].szPath, "/rec/c");
  EXPECT_TRUE(db.m_lpAlarmDBItem_Struct.empty());
  // No temporary file stays behind: the list and the copies' lock beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 2);
  EXPECT_TRUE(fs::is_regular_file(ListPath().string() + ".lock"));
}

TEST_F(AlarmListTest, DeletingWithoutAFileWritesTheUnmarkedRecords) {
  SystemConfig db;
  ASSERT_EQ(db.AlarmDB_LoadList(), AlarmDBLoad::Created);
  db.m_lpAlarmDBItem_Struct = {Record("/rec/a", 1), Record("/rec/b", 2)};
  db.m_lpAlarmDBItem_Struct[0].bFlags = ALARMDB_FLAG_DELETE;
  fs::remove(ListPath());
  db.SetModified();
  EXPECT_EQ(db.AlarmDB_SaveDeleted(), 1);
  AlarmDBFileHeader h;
  const auto got = ReadList(h);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].szPath, "/rec/b");
}

// What stands in a folder: each entry's name, the link's target for a link.
std::set<std::string> FolderEntries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (entry.is_symlink()) name += " -> " + fs::read_symlink(entry.path()).string();
    names.insert(name);
  }
  return names;
}

// A folder, device, pipe or socket where the list is expected, also behind a link (to a folder of
// the user's, to a device node), is unreadable: the load, a new record and a delete each leave it
// as it is, with nothing moved, made or written beside it, and tell why.
TEST_F(AlarmListTest, NothingButARegularFileIsMovedOrWrittenOver) {
  struct Case {
    const char* what;
    std::function<bool(const fs::path& folder)> make;  // false: this machine cannot make it
    int readError;
    bool notRegular;  // false where the open itself tells the system's reason
  };
  const auto folderWithAFile = [](const fs::path& folder) {
    return fs::create_directory(folder) && (std::ofstream(folder / "letter.txt") << "mine").good();
  };
  const auto link = [](const fs::path& list, const char* target) {
    fs::create_symlink(target, list);
    return true;
  };
  const Case kCases[] = {
      {"a folder", [&](const fs::path& f) { return folderWithAFile(f / "AlarmData.dat"); }, EISDIR, true},
      {"a link to a folder of the user's",
       [&](const fs::path& f) { return folderWithAFile(f / "Documents") && link(f / "AlarmData.dat", "Documents"); },
       EISDIR, true},
      {"a named pipe", [](const fs::path& f) { return ::mkfifo((f / "AlarmData.dat").c_str(), 0600) == 0; },
       tavix::platform::kNotRegularFileError, true},
      {"a link to a named pipe",
       [&](const fs::path& f) { return ::mkfifo((f / "pipe").c_str(), 0600) == 0 && link(f / "AlarmData.dat", "pipe"); },
       tavix::platform::kNotRegularFileError, true},
      {"a socket", [](const fs::path& f) { return tavix::test::makeSocketFile(f / "AlarmData.dat"); },
       tavix::platform::kNotRegularFileError, true},
      {"a link to a device node",
       [&](const fs::path& f) {
         return ::mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 && link(f / "AlarmData.dat", "null");
       },
       tavix::platform::kNotRegularFileError, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / std::to_string(&c - kCases);
    ASSERT_TRUE(fs::create_directory(folder));
    if (!c.make(folder)) {
      std::cout << "skipped: this machine cannot make " << c.what << '\n';
      continue;
    }
    tavix::platform::setProgramFolder(folder);
    const std::set<std::string> before = FolderEntries(folder);
    const auto expectUnreadable = [&](const tavix::settings::AlarmDBSave& told) {
      EXPECT_EQ(told.file, folder / "AlarmData.dat");
      EXPECT_EQ(told.notRegular, c.notRegular);
      EXPECT_EQ(told.readError, c.readError);
      EXPECT_TRUE(told.unreadable());
    };
    SystemConfig db;
    tavix::settings::AlarmDBSave told;
    EXPECT_EQ(db.AlarmDB_LoadList(&told), AlarmDBLoad::Unreadable);
    expectUnreadable(told);
    EXPECT_TRUE(told.keptAs.empty());
    EXPECT_EQ(db.AlarmDB_LoadList(&told), AlarmDBLoad::Unreadable);

    db.AlarmDB_SetCurrentFile("/rec/a");
    EXPECT_EQ(tavix::test::AddAlarmRecord(db, 1, "src", &told), 0);
    expectUnreadable(told);

    db.m_lpAlarmDBItem_Struct = {Record("/rec/a", 1)};
    db.m_lpAlarmDBItem_Struct[0].bFlags = ALARMDB_FLAG_DELETE;
    db.SetModified();
    EXPECT_EQ(db.AlarmDB_SaveDeleted(&told), 0);
    expectUnreadable(told);
    EXPECT_EQ(db.m_lpAlarmDBItem_Struct.size(), 1u);

    EXPECT_EQ(FolderEntries(folder), before);
    if (c.readError == EISDIR) {
      const fs::path kept = fs::is_symlink(folder / "AlarmData.dat") ? folder / "Documents" : folder / "AlarmData.dat";
      EXPECT_EQ(FileBytes(kept / "letter.txt"), (std::vector<char>{'m', 'i', 'n', 'e'}));
    }
  }
}

// No list the program writes is longer than the header and 1024 records: a longer file is not read
// as one, and is left as it is.
TEST_F(AlarmListTest, AFileLongerThanAnyListIsLeftAsItIs) {
  std::vector<AlarmDBRecord> records(ALARMDB_MAX_RECORDS, Record("/rec/a", 1));
  WriteList(ALARMDB_MAGIC, records);
  SystemConfig db;
  ASSERT_EQ(db.AlarmDB_LoadList(), AlarmDBLoad::Loaded);
  EXPECT_EQ(db.m_lpAlarmDBItem_Struct.size(), ALARMDB_MAX_RECORDS);

  std::ofstream(ListPath(), std::ios::binary | std::ios::app) << 'x';
  const std::vector<char> longer = FileBytes(ListPath());
  tavix::settings::AlarmDBSave told;
  EXPECT_EQ(db.AlarmDB_LoadList(&told), AlarmDBLoad::Unreadable);
  EXPECT_EQ(told.readError, EFBIG);
  EXPECT_FALSE(told.notRegular);
  db.AlarmDB_SetCurrentFile("/rec/b");
  EXPECT_EQ(tavix::test::AddAlarmRecord(db, 1, "src", &told), 0);
  EXPECT_EQ(told.readError, EFBIG);
  EXPECT_EQ(FileBytes(ListPath()), longer);
}

// While another copy of the program holds the list's lock, and past the wait for it, no change the
// user asked for is made: a delete and the load's new list are each refused with the reason, as a
// failed save is told, and the delete keeps its marks.
TEST_F(AlarmListTest, AChangeWithoutTheCopiesLockIsNotMade) {
  WriteList(ALARMDB_MAGIC, {Record("/rec/a", 1)});
  const std::vector<char> before = FileBytes(ListPath());
  tavix::test::AnotherCopysLock held(ListPath());
  {
    tavix::testsupport::CompressedTime fast(0.01);
    SystemConfig db;
    tavix::settings::AlarmDBSave told;
    ASSERT_EQ(db.AlarmDB_LoadList(), AlarmDBLoad::Loaded);
    db.m_lpAlarmDBItem_Struct[0].bFlags = ALARMDB_FLAG_DELETE;
    db.SetModified();
    EXPECT_EQ(db.AlarmDB_SaveDeleted(&told), 0);
    EXPECT_EQ(told.written.error, EWOULDBLOCK);
    EXPECT_EQ(db.m_lpAlarmDBItem_Struct.size(), 1u);
    EXPECT_EQ(FileBytes(ListPath()), before);

    fs::remove(ListPath());
    EXPECT_EQ(db.AlarmDB_LoadList(&told), AlarmDBLoad::Created);
    EXPECT_EQ(told.written.error, EWOULDBLOCK);
    EXPECT_FALSE(told.written.done());
    EXPECT_FALSE(fs::exists(ListPath()));
  }
}

// A finished recording is handed to the list's writer at once while another copy holds the list, also
// past the writer's wait for it; once the list is free the record lands, numbered on from what the
// file holds then (here a record the other copy added meanwhile), and nothing is lost.
TEST_F(AlarmListTest, AFinishedRecordingWaitsForTheListOnTheWritersThreadAndLandsOnceItIsFree) {
  WriteList(ALARMDB_MAGIC, {Record("/rec/a", 1)});
  tavix::test::AnotherCopysLock held(ListPath());
  tavix::testsupport::CompressedTime fast(0.01);
  const tavix::test::ReadsOfAFile reads(ListPath());
  SystemConfig db;
  tavix::test::AlarmListWord first;
  tavix::test::AlarmListWord second;
  db.AlarmDB_SetCurrentFile("/rec/b");
  EXPECT_EQ(db.AlarmDB_AddRecord(2, "src", first.told()), 1);
  db.AlarmDB_SetCurrentFile("/rec/c");
  EXPECT_EQ(db.AlarmDB_AddRecord(3, "src", second.told()), 1);
  // The writer read the list, waited for the lock to the end of its bound, and came back for it.
  ASSERT_TRUE(reads.oneEnded(tavix::test::kAlarmListWordBound));
  ASSERT_TRUE(reads.oneEnded(tavix::test::kAlarmListWordBound));
  EXPECT_FALSE(first.came());
  EXPECT_FALSE(second.came());
  AlarmDBRecord other = Record("/rec/other", 9);
  other.wSerial = 41;
  WriteList(ALARMDB_MAGIC, {Record("/rec/a", 1), other});
  held.letGo();

  tavix::settings::AlarmDBSave added;
  ASSERT_TRUE(first.await(added));
  EXPECT_TRUE(added.written.done());
  ASSERT_TRUE(second.await(added));
  EXPECT_TRUE(added.written.done());
  AlarmDBFileHeader h;
  const auto records = ReadList(h);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_STREQ(records[2].szPath, "/rec/b");
  EXPECT_EQ(records[2].wSerial, 42);
  EXPECT_STREQ(records[3].szPath, "/rec/c");
  EXPECT_EQ(records[3].wSerial, 43);
}

// Keeps the list's writer inside its word on one record until opened: meanwhile it takes nothing more
// from its queue.
class WriterHeldInItsWord {
 public:
  WriterHeldInItsWord() = default;
  ~WriterHeldInItsWord() { open(); }
  WriterHeldInItsWord(const WriterHeldInItsWord&) = delete;
  WriterHeldInItsWord& operator=(const WriterHeldInItsWord&) = delete;

  tavix::settings::AlarmDBAddTold told() {
    return [entered = entered_, opened = opened_](const tavix::settings::AlarmDBSave&) {
      entered->set_value();
      opened.wait_for(tavix::test::kAlarmListWordBound);
    };
  }
  bool entered() const { return enteredWord_.wait_for(tavix::test::kAlarmListWordBound) == std::future_status::ready; }
  void open() {
    if (!isOpen_) open_.set_value();
    isOpen_ = true;
  }

 private:
  std::shared_ptr<std::promise<void>> entered_ = std::make_shared<std::promise<void>>();
  std::future<void> enteredWord_ = entered_->get_future();
  std::promise<void> open_;
  std::shared_future<void> opened_ = open_.get_future().share();
  bool isOpen_ = false;
};

// More finished recordings wait for a held list than it holds: the oldest are told they were not
// added, with the list and why, as every record not added is, whether a newer record handed pushes
// them out or they are the writer's own batch, put back behind a full queue when it finds the list
// still held; the others land once the list is free.
TEST_F(AlarmListTest, MoreRecordingsWaitingThanTheListHoldsTellTheOldestItWasNotAdded) {
  constexpr std::size_t kCap = ALARMDB_MAX_RECORDS;
  struct Case {
    const char* what;
    std::size_t inFlight;     // records the writer has taken for its try when the others are handed
    std::size_t handedAfter;  // records handed while that try waits for the list
  };
  const Case kCases[] = {
      {"a record handed pushes out the oldest waiting", 0, kCap + 1},
      {"the writer's batch put back behind a full queue", 3, kCap},
  };
  // The writer's wait for the held list outlasts the test until the clock is compressed.
  constexpr double kStretched = 1000.0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteList(ALARMDB_MAGIC, {});
    tavix::testsupport::CompressedTime stretched(kStretched);
    SystemConfig db;
    WriterHeldInItsWord writerHeld;
    db.AlarmDB_SetCurrentFile("/rec/first");
    ASSERT_EQ(db.AlarmDB_AddRecord(1, "src", writerHeld.told()), 1);
    ASSERT_TRUE(writerHeld.entered());
    tavix::test::AnotherCopysLock held(ListPath());
    const tavix::test::ReadsOfAFile reads(ListPath());
    std::vector<tavix::test::AlarmListWord> words(c.inFlight + c.handedAfter);
    const auto handRecords = [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        db.AlarmDB_SetCurrentFile("/rec/" + std::to_string(i));
        ASSERT_EQ(db.AlarmDB_AddRecord(1, "src", words[i].told()), 1);
      }
    };
    handRecords(0, c.inFlight);
    if (c.inFlight > 0) {
      writerHeld.open();
      // The writer took them, read the list, and waits for it.
      ASSERT_TRUE(reads.oneEnded(tavix::test::kAlarmListWordBound));
    }
    // The writer takes none of these meanwhile: it is held in its word, or its try waits for the list.
    handRecords(c.inFlight, words.size());
    writerHeld.open();
    // The try under way ends, finding the list held: its batch goes back to the front of the queue.
    const tavix::testsupport::CompressedTime fast(0.01);
    const std::size_t pushedOut = words.size() - kCap;
    tavix::settings::AlarmDBSave told;
    for (std::size_t i = 0; i < pushedOut; ++i) {
      ASSERT_TRUE(words[i].await(told)) << i;
      EXPECT_TRUE(told.pushedOut) << i;
      EXPECT_FALSE(told.written.done()) << i;
      EXPECT_EQ(told.file, ListPath()) << i;
    }
    EXPECT_FALSE(words[pushedOut].came());

    held.letGo();
    for (std::size_t i = pushedOut; i < words.size(); ++i) {
      ASSERT_TRUE(words[i].await(told)) << i;
      EXPECT_TRUE(told.written.done()) << i;
    }
    AlarmDBFileHeader h;
    const auto records = ReadList(h);
    ASSERT_EQ(records.size(), kCap);
    EXPECT_STREQ(records.front().szPath, ("/rec/" + std::to_string(pushedOut)).c_str());
    EXPECT_STREQ(records.back().szPath, ("/rec/" + std::to_string(words.size() - 1)).c_str());
  }
}

// At the close the writer's wait for another copy ends at once, and each record it could not add is
// told as such, with the list and why.
TEST_F(AlarmListTest, TheWritersEndTellsWhatTheListCouldNotTakeWhileAnotherCopyHeldIt) {
  WriteList(ALARMDB_MAGIC, {Record("/rec/a", 1)});
  const std::vector<char> before = FileBytes(ListPath());
  tavix::test::AnotherCopysLock held(ListPath());
  SystemConfig db;
  tavix::test::AlarmListWord word;
  db.AlarmDB_SetCurrentFile("/rec/b");
  ASSERT_EQ(db.AlarmDB_AddRecord(2, "src", word.told()), 1);
  db.AlarmDB_EndWriter();
  tavix::settings::AlarmDBSave told;
  ASSERT_TRUE(word.await(told));
  EXPECT_FALSE(told.written.done());
  EXPECT_TRUE(told.closedFirst);
  EXPECT_EQ(told.file, ListPath());
  EXPECT_EQ(FileBytes(ListPath()), before);

  // A later record starts the writer again.
  held.letGo();
  db.AlarmDB_SetCurrentFile("/rec/c");
  EXPECT_EQ(tavix::test::AddAlarmRecord(db, 3, "src"), 1);
}

}  // namespace
