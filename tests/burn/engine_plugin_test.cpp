#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "burn/nero_api.h"
#include "engine_folder_fixture.h"
#include "iso_reader.h"
#include "iso_tree_reader.h"
#include "support/as_nobody.h"
#include "support/running_threads.h"

namespace tavix::burn::test {
namespace {

constexpr char kPluginSameName[] = "FileName is tha same as other existed file,please modify it";

struct BurnWatch {
  std::vector<std::uint32_t> percents;
  bool abort = false;
  std::function<void()> atFirstReport;
};

int OnProgress(void* context, std::uint32_t percent) {
  auto* watch = static_cast<BurnWatch*>(context);
  if (watch->percents.empty() && watch->atFirstReport) watch->atFirstReport();
  watch->percents.push_back(percent);
  return 1;
}
int OnAborted(void* context) { return static_cast<BurnWatch*>(context)->abort ? 1 : 0; }

// Our engine on a pseudo-drive: a disc image file in the test's folder.
class EnginePlugin : public EngineFolderTest {
 protected:
  void SetUp() override {
    EngineFolderTest::SetUp();
    InstallEngine(std::filesystem::path(TAVIX_BIN_DIR) / "burn_engine" / kEngineLibraryName);
    disc_ = root_ / "disc.iso";
    std::ofstream(engineFolder_ / "drives.conf") << "stdio:" << disc_.string() << "\n";
    SetRegistry(kSharedKey, kSharedValue, engineFolder_.string());
    ASSERT_EQ(LoadNeroApi(), 1);
    const NeroSettings settings{"LMBackup", "", "Lumora", "Nero.txt", nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(NeroInit(&settings, nullptr), 0);
  }
  void TearDown() override {
    if (GetNeroApiModule() != nullptr) {
      NeroClearErrors();
      EXPECT_EQ(NeroDone(), 0);
    }
    EngineFolderTest::TearDown();
  }

  std::filesystem::path WriteSource(const std::string& name, std::size_t size, unsigned seed) {
    std::vector<char> bytes(size);
    std::mt19937 rng(seed);
    for (char& b : bytes) b = static_cast<char>(rng());
    const std::filesystem::path path = root_ / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The disc writer's calls for one burn: open, read the disc, import its last session, add the file
  // to that tree, make the track, burn, release everything.
  int Burn(const std::string& name, const std::filesystem::path& source, bool closeDisc, BurnWatch& watch) {
    NeroDriveList* drives = NeroGetAvailableDrivesEx(kMediaCd, nullptr);
    EXPECT_NE(drives, nullptr);
    if (drives == nullptr) return -1;
    EXPECT_EQ(drives->count, 1u);
    NeroDeviceHandle device = NeroOpenDevice(&drives->entries[0]);
    EXPECT_NE(device, nullptr);
    NeroCdInfo* info = NeroGetCDInfo(device, 0);
    EXPECT_NE(info, nullptr);
    EXPECT_NE(info->mediaMask, 0u);
    EXPECT_GT(info->freeBlocks, 0u);
    NeroIsoItem* imported = nullptr;
    NeroCdStamp* stamp = nullptr;
    if (info->trackCount > 0) {
      NeroImportInfo importInfo{sizeof(NeroImportInfo), nullptr};
      int error = -1;
      imported = NeroImportDataTrack(device, info->trackCount - 1, &stamp, &importInfo, 0, &error, nullptr);
      EXPECT_EQ(error, 0);
      EXPECT_NE(imported, nullptr);
    }
    auto* item = static_cast<NeroIsoItem*>(NeroCreateIsoItemOfSize(sizeof(NeroIsoItem)));
    item->longFileName = strdup(name.c_str());
    item->sourceFilePath = strdup(source.c_str());
    item->nextItem = imported;
    NeroIsoTrack* track = NeroCreateIsoTrackEx(item, "LMBackup", 11);
    EXPECT_NE(track, nullptr);
    NeroBurnRecord record{};
    record.track = track;
    record.stamp = stamp;
    record.mediaMask = kMediaDvdAny;
    NeroProgress progress{OnProgress, OnAborted, nullptr, nullptr, &watch, {}};
    const int result = NeroBurn(device, kBurnIso, &record, closeDisc ? kBurnCloseDisc : kBurnKeepOpen, 0, &progress);
    NeroFreeIsoTrack(track);
    NeroCloseDevice(device);
    for (NeroIsoItem* i = item; i != nullptr; i = i->nextItem) {
      std::free(i->longFileName);
      std::free(i->sourceFilePath);
      i->longFileName = nullptr;
      i->sourceFilePath = nullptr;
    }
    NeroFreeIsoItemTree(item);
    NeroFreeCDStamp(stamp);
    NeroFreeMem(info);
    NeroFreeMem(drives);
    return result;
  }

  static std::vector<unsigned char> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static std::string Taken(char* text) {
    std::string copy = text != nullptr ? text : "";
    NeroFreeMem(text);
    return copy;
  }
  std::string ErrorLog() { return Taken(NeroGetErrorLog()); }

  // The drive list names only this image file.
  void UseImage(const std::filesystem::path& image) {
    disc_ = image;
    std::ofstream(engineFolder_ / "drives.conf", std::ios::trunc) << "stdio:" << image.string() << "\n";
  }

  std::filesystem::path disc_;
};

TEST_F(EnginePlugin, ReportsTheNewestVersion) {
  std::uint16_t parts[4] = {};
  ASSERT_EQ(NeroGetAPIVersionEx(&parts[0], &parts[1], &parts[2], &parts[3], nullptr), 1);
  EXPECT_EQ(parts[0], 6);
  EXPECT_EQ(parts[1], 6);
  EXPECT_EQ(parts[2], 0);
  EXPECT_EQ(parts[3], 14);
}

TEST_F(EnginePlugin, WritesAFileAnIndependentReaderFindsWhole) {
  const auto source = WriteSource("backup.dvr", 300000, 1);
  BurnWatch watch;
  ASSERT_EQ(Burn("CH01_20261212.dvr", source, false, watch), kBurnOk) << ErrorLog();
  const auto contents = ReadIsoImage(disc_.string());
  ASSERT_TRUE(contents.has_value());
  EXPECT_EQ(contents->volumeId, "LMBackup");
  ASSERT_EQ(contents->files.count("CH01_20261212.dvr"), 1u);
  EXPECT_EQ(contents->files.at("CH01_20261212.dvr"), Bytes(source));
  // Progress starts at 0, never goes back and ends at 100.
  ASSERT_FALSE(watch.percents.empty());
  EXPECT_EQ(watch.percents.front(), 0u);
  EXPECT_EQ(watch.percents.back(), 100u);
  EXPECT_TRUE(std::is_sorted(watch.percents.begin(), watch.percents.end()));
}

TEST_F(EnginePlugin, SecondSessionKeepsTheFirstAndTheSameNameIsRefused) {
  const auto first = WriteSource("first.dvr", 70000, 2);
  const auto second = WriteSource("second.dvr", 90000, 3);
  BurnWatch watch;
  ASSERT_EQ(Burn("first.dvr", first, false, watch), kBurnOk) << ErrorLog();
  ASSERT_EQ(Burn("second.dvr", second, false, watch), kBurnOk) << ErrorLog();
  auto contents = ReadIsoImage(disc_.string());
  ASSERT_TRUE(contents.has_value());
  EXPECT_EQ(contents->files.size(), 2u);
  EXPECT_EQ(contents->files["first.dvr"], Bytes(first));
  EXPECT_EQ(contents->files["second.dvr"], Bytes(second));

  const auto imageBefore = Bytes(disc_);
  EXPECT_EQ(Burn("first.dvr", second, false, watch), kBurnFailed);
  EXPECT_NE(ErrorLog().find(kPluginSameName), std::string::npos);
  EXPECT_EQ(Bytes(disc_), imageBefore);
}

// Qt hands over file names in UTF-8; under the C locale they must still reach both trees whole.
TEST_F(EnginePlugin, NonAsciiNamesReachBothTreesUnderTheCLocale) {
  const char* previous = std::getenv("LC_ALL");
  const std::string saved = previous != nullptr ? previous : "";
  setenv("LC_ALL", "C", 1);
  std::setlocale(LC_ALL, "");
  const std::string names[] = {"report \xC3\xA9.dvr", "Stra\xC3\x9F" "e_Kamera.dvr", "\xE6\x97\xA5\xE6\x9C\xAC.dvr"};
  IsoFiles want;
  BurnWatch watch;
  unsigned seed = 10;
  for (const std::string& name : names) {
    const auto source = WriteSource("source" + std::to_string(seed) + ".dvr", 40000 + seed, seed);
    ++seed;
    EXPECT_EQ(Burn(name, source, false, watch), kBurnOk) << name << ErrorLog();
    want[name] = Bytes(source);
  }
  if (previous != nullptr) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");
  std::setlocale(LC_ALL, "C");

  const auto trees = ReadIsoTrees(Bytes(disc_));
  ASSERT_TRUE(trees.has_value());
  const auto namesOf = [](const IsoFiles& files) {
    std::vector<std::string> keys;
    for (const auto& [name, bytes] : files) keys.push_back(name);
    return keys;
  };
  for (const IsoFiles* tree : {&trees->rockRidge, &trees->joliet}) {
    EXPECT_EQ(namesOf(*tree), namesOf(want)) << (tree == &trees->joliet ? "Joliet" : "Rock Ridge");
    EXPECT_TRUE(*tree == want) << (tree == &trees->joliet ? "Joliet" : "Rock Ridge");
  }
}

// A failed write names its cause, from the burning libraries, in the log and as the last error.
TEST_F(EnginePlugin, FailedWriteReportsItsCause) {
  const auto source = WriteSource("backup.dvr", 400000, 5);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = 128 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  BurnWatch watch;
  // A sanitizer's runtime starts its own thread with the process's first new thread: let it
  // start here, so that only the burn's threads are new below.
  std::thread([] {}).join();
  // Compared by id, not counted: a joined thread can stay listed a while after its join, so the
  // helper may be listed here and gone below.
  const auto threadsBefore = testsupport::RunningThreads();
  const int result = Burn("backup.dvr", source, false, watch);
  // libburn's writer has ended: ending the engine now takes nothing from under it.
  EXPECT_EQ(testsupport::RunningSince(threadsBefore), (std::map<std::string, std::string>{}));
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousSignal);

  EXPECT_EQ(result, kBurnFailed);
  const std::string log = ErrorLog();
  const std::string last = Taken(NeroGetLastError());
  const std::string summary = "Writing the session failed: ";
  EXPECT_EQ(last.rfind(summary, 0), 0u) << log;
  // The system's words for the refused write.
  EXPECT_NE(last.find("File too large"), std::string::npos) << log;
  EXPECT_NE(log.find(last), std::string::npos) << log;
}

// A drives.conf past its bound is not one: no drive is taken from it, not even its first lines,
// and the engine's last error names it. Cut at the bound, its last line would name an image file
// no one wrote there, which a burn would then write.
TEST_F(EnginePlugin, ADrivesListPastItsBoundGivesNoDriveAndIsNamed) {
  const std::filesystem::path conf = engineFolder_ / "drives.conf";
  struct Case {
    const char* name;
    std::size_t padding;  // bytes before the last line: a first drive and empty lines
    bool taken;
  };
  const std::string last = "stdio:" + disc_.string() + "\n";
  const Case kCases[] = {
      {"at the bound", 64 * 1024 - last.size(), true},
      {"one byte past it", 64 * 1024 - last.size() + 1, false},
      {"far past it", 200 * 1024, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string text = "stdio:" + (root_ / "first.iso").string() + "\n";
    text.append(c.padding - text.size(), '\n');
    std::ofstream(conf, std::ios::binary | std::ios::trunc) << text << last;
    NeroClearErrors();
    NeroDriveList* drives = NeroGetAvailableDrivesEx(kMediaCd, nullptr);
    if (c.taken) {
      ASSERT_NE(drives, nullptr);
      EXPECT_EQ(drives->count, 2u);
      NeroFreeMem(drives);
      continue;
    }
    EXPECT_EQ(drives, nullptr);
    if (drives != nullptr) NeroFreeMem(drives);
    EXPECT_EQ(Taken(NeroGetLastError()), "No drive is taken from " + conf.string() + ": File too large");
  }
}

// A drives.conf that is there but cannot be read is not a missing one: no drive is scanned for in
// its place, and the reason is named.
TEST_F(EnginePlugin, ADrivesListThatCannotBeReadGivesNoDriveAndIsNamed) {
  const std::filesystem::path conf = engineFolder_ / "drives.conf";
  std::filesystem::remove(conf);
  ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
  NeroClearErrors();
  NeroDriveList* drives = NeroGetAvailableDrivesEx(kMediaCd, nullptr);
  EXPECT_EQ(drives, nullptr);
  if (drives != nullptr) NeroFreeMem(drives);
  EXPECT_EQ(Taken(NeroGetLastError()), "No drive is taken from " + conf.string() + ": Not a regular file");
}

// A target this process may not write is reported as a disc that cannot be written, before any
// download; as root the check runs in a helper program that gives up its rights.
TEST_F(EnginePlugin, ReadOnlyTargetIsNotWritable) {
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec);
  const std::filesystem::path lockedFolder = root_ / "locked";
  std::filesystem::create_directory(lockedFolder);
  const std::filesystem::path lockedFile = root_ / "locked.iso";
  std::ofstream(lockedFile).close();
  const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
  std::filesystem::permissions(lockedFolder, readOnly);
  std::filesystem::permissions(lockedFile, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  struct Target {
    std::filesystem::path image;
    bool writable;
  };
  const std::filesystem::path openFolder = root_ / "open";
  std::filesystem::create_directory(openFolder);
  std::filesystem::permissions(openFolder, std::filesystem::perms::all);
  const Target targets[] = {{lockedFolder / "disc.iso", false}, {lockedFile, false}, {openFolder / "disc.iso", true}};
  for (const Target& t : targets) {
    UseImage(t.image);
    const tavix::test::OrdinaryUserAnswer answer =
        tavix::test::runHelperAsOrdinaryUser("burn_as_nobody", {"check-disc", programFolder_.string()});
    if (answer.exitCode == tavix::test::kOrdinaryUserUnavailable)
      GTEST_SKIP() << "the helper cannot give up its rights here, so nothing is read-only";
    ASSERT_EQ(answer.exitCode, 0) << "the disc check did not answer: " << t.image << ": " << answer.said;
    unsigned mediaMask = 0;
    unsigned freeBlocks = 0;
    ASSERT_EQ(std::sscanf(answer.said.c_str(), "media %u free %u", &mediaMask, &freeBlocks), 2) << answer.said;
    const bool writable = mediaMask != 0 && mediaMask != 1024 && freeBlocks > 0;
    const bool refused = mediaMask == 1024 && freeBlocks == 0;
    EXPECT_EQ(writable ? 0 : refused ? 1 : 2, t.writable ? 0 : 1) << t.image << ": " << answer.said;
  }
}

// The first report comes while libburn starts its writer; a thread the program starts then, which
// lives on until the burn has ended, is not taken for the writer and waited for.
TEST_F(EnginePlugin, ABurnDoesNotWaitForThreadsOthersStartMeanwhile) {
  const auto source = WriteSource("backup.dvr", 50000, 6);
  std::atomic<bool> burnEnded{false};
  std::thread bystander;
  BurnWatch watch;
  watch.atFirstReport = [&] {
    bystander = std::thread([&] {
      for (int i = 0; i < 120000 && !burnEnded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  };
  EXPECT_EQ(Burn("backup.dvr", source, false, watch), kBurnOk);
  burnEnded = true;
  ASSERT_TRUE(bystander.joinable());
  bystander.join();
  const std::string log = ErrorLog();
  EXPECT_EQ(log.find("has not ended"), std::string::npos) << log;
}

TEST_F(EnginePlugin, AbortGivesSixAndWritesNothing) {
  const auto source = WriteSource("backup.dvr", 50000, 4);
  BurnWatch watch;
  watch.abort = true;
  EXPECT_EQ(Burn("backup.dvr", source, false, watch), kBurnAborted);
  EXPECT_FALSE(std::filesystem::exists(disc_) && std::filesystem::file_size(disc_) > 0);
}

}  // namespace
}  // namespace tavix::burn::test
