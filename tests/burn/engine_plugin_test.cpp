#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "burn/nero_api.h"
#include "engine_folder_fixture.h"
#include "iso_reader.h"

namespace tavix::burn::test {
namespace {

constexpr char kSameName[] = "FileName is tha same as other existed file,please modify it";

struct BurnWatch {
  std::vector<std::uint32_t> percents;
  bool abort = false;
};

int OnProgress(void* context, std::uint32_t percent) {
  static_cast<BurnWatch*>(context)->percents.push_back(percent);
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

  std::string ErrorLog() {
    char* log = NeroGetErrorLog();
    std::string text = log != nullptr ? log : "";
    NeroFreeMem(log);
    return text;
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
  EXPECT_NE(ErrorLog().find(kSameName), std::string::npos);
  EXPECT_EQ(Bytes(disc_), imageBefore);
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
