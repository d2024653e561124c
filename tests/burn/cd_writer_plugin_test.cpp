// The disc writer on our engine plugin, burning to a disc image file named in drives.conf, read
// back with isoinfo.
#include <utime.h>

#include <algorithm>
#include <random>

#include "burn/cd_writer.h"
#include "cd_writer_fixture.h"
#include "isoinfo_reader.h"
#include "platform/thread.h"
#include "support/as_nobody.h"

namespace tavix::burn::test {
namespace {

using Steps = std::vector<std::pair<int, int>>;

class CdWriterOnPlugin : public CdWriterFixture {
 protected:
  // drives.conf names a single drive as a stdio: path, so each burn goes into the image file
  // disc.iso and is read back from there.
  void SetUp() override {
    CdWriterFixture::SetUp();
    InstallEngine(std::filesystem::path(TAVIX_BIN_DIR) / "burn_engine" / kEngineLibraryName);
    image_ = root_ / "disc.iso";
    std::ofstream(engineFolder_ / "drives.conf") << "stdio:" << image_.string() << "\n";
  }

  // A file of pseudo-random bytes.
  static std::string WriteRandom(const std::filesystem::path& path, std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::mt19937 rng(seed);
    for (char& b : bytes) b = static_cast<char>(rng());
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
  }
  static void SetTime(const std::filesystem::path& path, std::int64_t time) {
    // Sets both access and modification time, so that the installer's time alone decides which
    // copy is newer.
    const utimbuf times{static_cast<time_t>(time), static_cast<time_t>(time)};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }

  // The page's steps for one backup: Init with the downloaded file, the dialog's choices, the
  // check; 1 when the check passed.
  int Prepare(const std::filesystem::path& file, const std::string& nameOnDisc, bool appendPlayer = false) {
    ClearMessages();
    ProgressLog::instance().Reset();
    if (writer_->Init(file.string(), ProgressLog::Record) != 1) return 0;
    writer_->m_strTargetPath = (file.parent_path() / nameOnDisc).string();
    writer_->m_dwBackupSize = std::filesystem::file_size(file);
    writer_->m_nDevice = 0;
    f_WriteCdAppendPlayer = appendPlayer ? 1 : 0;
    return writer_->CheckDisc();
  }

  // WriteCD on a worker, as the download thread runs it.
  int WriteOnWorker() {
    // Stays -1 unless WriteCD returned, which is what a timed-out wait reports.
    std::atomic<int> result{-1};
    platform::Handle thread = platform::startThread("download", [&] {
      result = writer_->WriteCD();
      return 0u;
    });
    EXPECT_EQ(platform::waitOne(thread, 300000), 0);
    platform::closeHandle(thread);
    return result.load();
  }

  std::string Image() const { return image_.string(); }

  std::filesystem::path image_;
};

TEST_F(CdWriterOnPlugin, ABackupReadsBackUnderItsNameWithProgress) {
  const std::filesystem::path file = root_ / "rec" / "download.dvr";
  // 3 MiB plus 123 bytes, so the file does not end on a whole block.
  const std::string bytes = WriteRandom(file, 3 * 1048576 + 123, 1);
  ASSERT_EQ(Prepare(file, "Front door.dvr"), 1) << ::testing::PrintToString(Messages());
  ASSERT_EQ(WriteOnWorker(), 1);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  EXPECT_EQ(IsoVolumeId(Image()), "LMBackup");
  EXPECT_EQ(IsoRootNames(Image()), std::vector<std::string>{"Front door.dvr"});
  EXPECT_TRUE(SameBytes(IsoFileBytes(Image(), "/Front door.dvr"), bytes));

  // The expected order is (0,0) at the start, then code-1 percents that never decrease and end at
  // 100, then (2,0) at the end.
  const Steps steps = ProgressLog::instance().Steps();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps.front(), (std::pair{0, 0}));
  EXPECT_EQ(steps.back(), (std::pair{2, 0}));
  std::vector<int> percents;
  for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
    EXPECT_EQ(steps[i].first, 1);
    percents.push_back(steps[i].second);
  }
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100);
}

TEST_F(CdWriterOnPlugin, ASecondBackupAppendsAndTheFirstNameIsRefused) {
  const std::filesystem::path first = root_ / "rec" / "first.dvr";
  const std::filesystem::path second = root_ / "rec" / "second.dvr";
  const std::string firstBytes = WriteRandom(first, 1048576, 2);
  const std::string secondBytes = WriteRandom(second, 2 * 1048576, 3);
  ASSERT_EQ(Prepare(first, "first.dvr"), 1);
  ASSERT_EQ(WriteOnWorker(), 1);
  ASSERT_EQ(Prepare(second, "second.dvr"), 1) << ::testing::PrintToString(Messages());
  ASSERT_EQ(WriteOnWorker(), 1);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  std::vector<std::string> names = IsoRootNames(Image());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"first.dvr", "second.dvr"}));
  EXPECT_TRUE(SameBytes(IsoFileBytes(Image(), "/first.dvr"), firstBytes));
  EXPECT_TRUE(SameBytes(IsoFileBytes(Image(), "/second.dvr"), secondBytes));

  // "FIRST.DVR" is refused against the existing "first.dvr", so the name check ignores case. The
  // message text is matched exactly as the writer shows it.
  EXPECT_EQ(Prepare(second, "FIRST.DVR"), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"FileName is tha same as other existed file,please modify it"});
}

TEST_F(CdWriterOnPlugin, AppendPlayerBurnsTheInstallerAndANewerOneReplacesIt) {
  const std::string oldInstaller = WriteRandom(Installer(), 200000, 4);
  SetTime(Installer(), 1700000000);
  const std::filesystem::path first = root_ / "rec" / "first.dvr";
  WriteRandom(first, 500000, 5);
  ASSERT_EQ(Prepare(first, "first.dvr", true), 1) << ::testing::PrintToString(Messages());
  ASSERT_EQ(WriteOnWorker(), 1);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  EXPECT_TRUE(SameBytes(IsoFileBytes(Image(), "/Videoplayer_setup.exe"), oldInstaller));

  const std::string newInstaller = WriteRandom(Installer(), 300000, 6);
  // A later time than the first installer's, so this copy counts as newer and must replace the one
  // on the disc.
  SetTime(Installer(), 1800000000);
  const std::filesystem::path second = root_ / "rec" / "second.dvr";
  const std::string secondBytes = WriteRandom(second, 400000, 7);
  ASSERT_EQ(Prepare(second, "second.dvr", true), 1) << ::testing::PrintToString(Messages());
  ASSERT_EQ(WriteOnWorker(), 1);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  std::vector<std::string> names = IsoRootNames(Image());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Videoplayer_setup.exe", "first.dvr", "second.dvr"}));
  EXPECT_TRUE(SameBytes(IsoFileBytes(Image(), "/Videoplayer_setup.exe"), newInstaller));
  EXPECT_TRUE(SameBytes(IsoFileBytes(Image(), "/second.dvr"), secondBytes));
}

TEST_F(CdWriterOnPlugin, CancelDuringTheBurnLeavesTheEarlierFilesReadable) {
  const std::filesystem::path first = root_ / "rec" / "first.dvr";
  const std::string firstBytes = WriteRandom(first, 1048576, 8);
  ASSERT_EQ(Prepare(first, "first.dvr"), 1);
  ASSERT_EQ(WriteOnWorker(), 1);

  const std::filesystem::path second = root_ / "rec" / "second.dvr";
  WriteRandom(second, 4 * 1048576, 9);
  ASSERT_EQ(Prepare(second, "second.dvr"), 1);
  // The cancel comes with the burn's first progress report.
  ProgressLog::instance().cancelTarget = writer_.get();
  // Percent 0 cancels at the burn's first report. WriteCD still returns 1 and the flag is cleared
  // afterwards, but the second file never reaches the disc, while the first file and the source
  // file both remain.
  ProgressLog::instance().cancelAtPercent = 0;
  ASSERT_EQ(WriteOnWorker(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Write CD Error : user aborted"});
  EXPECT_EQ(ProgressLog::instance().Steps().back(), (std::pair{2, 0}));
  EXPECT_EQ(writer_->m_bCancel.load(), 0);
  EXPECT_EQ(IsoRootNames(Image()), std::vector<std::string>{"first.dvr"});
  EXPECT_TRUE(SameBytes(IsoFileBytes(Image(), "/first.dvr"), firstBytes));
  EXPECT_TRUE(std::filesystem::exists(second));
}

// A disc made by another burner holds the installer under an upper-case name, which the disc's ISO
// 9660 and Joliet names do not tell from ours, or under two spellings at once: Append Player with a
// newer installer leaves only that.
TEST_F(CdWriterOnPlugin, ANewerInstallerReplacesEveryCopyAnotherBurnerSpelledOtherwise) {
  const std::vector<std::vector<std::string>> kSpellings = {
      {"VIDEOPLAYER_SETUP.EXE"},
      {"VIDEOPLAYER_SETUP.EXE", "videoplayer_setup.exe"},
  };
  // The seed advances for each file written, so no two files share content.
  unsigned seed = 12;
  for (const std::vector<std::string>& spellings : kSpellings) {
    const std::string name = ::testing::PrintToString(spellings);
    // Each disc is a fresh one, read by an engine started afresh.
    writer_->Done();
    std::filesystem::remove(image_);
    // xorriso builds the disc: each -map puts one old installer at the root under the given
    // spelling.
    std::vector<std::string> args = {"-no_rc", "-report_about", "FAILURE", "-outdev", "stdio:" + Image()};
    for (const std::string& spelling : spellings) {
      const std::filesystem::path oldInstaller = root_ / ("old-" + spelling);
      WriteRandom(oldInstaller, 200000, seed++);
      SetTime(oldInstaller, 1700000000);
      args.insert(args.end(), {"-map", oldInstaller.string(), "/" + spelling});
    }
    ASSERT_TRUE(RunProgram("xorriso", args)) << name;
    std::vector<std::string> onDisc = IsoRootNames(Image());
    std::sort(onDisc.begin(), onDisc.end());
    ASSERT_EQ(onDisc, spellings) << name;

    const std::string newInstaller = WriteRandom(Installer(), 300000, seed++);
    SetTime(Installer(), 1800000000);
    const std::filesystem::path backup = root_ / "rec" / "backup.dvr";
    const std::string backupBytes = WriteRandom(backup, 400000, seed++);
    ASSERT_EQ(Prepare(backup, "backup.dvr", true), 1) << name << ::testing::PrintToString(Messages());
    ASSERT_EQ(WriteOnWorker(), 1) << name;
    EXPECT_TRUE(Messages().empty()) << name << ::testing::PrintToString(Messages());
    std::vector<std::string> names = IsoRootNames(Image());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Videoplayer_setup.exe", "backup.dvr"})) << name;
    EXPECT_TRUE(SameBytes(IsoFileBytes(Image(), "/Videoplayer_setup.exe"), newInstaller)) << name;
    EXPECT_TRUE(SameBytes(IsoFileBytes(Image(), "/backup.dvr"), backupBytes)) << name;
  }
}

// A disc this process may not write (our engine's read-only target reports no free space) is told
// as one that cannot be written, not as a full one.
TEST_F(CdWriterOnPlugin, AReadOnlyDiscIsToldAsNonWritable) {
  const std::filesystem::path first = root_ / "rec" / "first.dvr";
  WriteRandom(first, 100000, 10);
  ASSERT_EQ(Prepare(first, "first.dvr"), 1);
  ASSERT_EQ(WriteOnWorker(), 1);
  using std::filesystem::perms;
  // The folder becomes 755 and the image read-only. The helper runs as user 65534, which cannot
  // write the image, while root would write it regardless of these modes.
  std::filesystem::permissions(root_, perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                          perms::others_exec);
  std::filesystem::permissions(image_, perms::owner_read | perms::group_read | perms::others_read);
  const std::filesystem::path second = root_ / "rec" / "second.dvr";
  WriteRandom(second, 100000, 11);
  // The helper starts an engine of its own on the disc: this one lets it go first.
  writer_->Done();
  // Its check's result, then the boxes it showed.
  const tavix::test::OrdinaryUserAnswer answer = tavix::test::runHelperAsOrdinaryUser(
      "burn_as_nobody", {"prepare-backup", programFolder_.string(), second.string(), "second.dvr"});
  // A helper that cannot drop its rights would write the disc as root, so the check would prove
  // nothing.
  if (answer.exitCode == tavix::test::kOrdinaryUserUnavailable)
    GTEST_SKIP() << "the helper cannot give up its rights here, so nothing is read-only";
  ASSERT_EQ(answer.exitCode, 0) << answer.said;
  // The first line is CheckDisc's result, 0, followed by the single box the writer showed.
  EXPECT_EQ(answer.said, "0\nDisc is non writable");
}

}  // namespace
}  // namespace tavix::burn::test
