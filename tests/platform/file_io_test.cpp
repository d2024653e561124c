#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace tavix::platform;

namespace {

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavix-fileio-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  long entries() const { return std::distance(std::filesystem::directory_iterator(dir_), {}); }

  std::filesystem::path dir_;
};

TEST_F(FileIoTest, WriteAllAppendsEveryByteAndFailsOnADescriptorItCannotWrite) {
  const auto file = dir_ / "out.bin";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string big(200000, 'x');
  EXPECT_TRUE(writeAll(fd, std::string_view("ab\0c", 4)));
  EXPECT_TRUE(writeAll(fd, big));
  EXPECT_TRUE(writeAll(fd, std::string_view{}));
  ::close(fd);
  EXPECT_EQ(read(file), std::string("ab\0c", 4) + big);

  const int readOnly = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  EXPECT_FALSE(writeAll(readOnly, "y"));
  ::close(readOnly);
  EXPECT_FALSE(writeAll(-1, "y"));
}

TEST_F(FileIoTest, WriteAllAtWritesAtTheOffsetAndLeavesThePosition) {
  const auto file = dir_ / "out.bin";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, "0123456789"));
  EXPECT_TRUE(writeAllAt(fd, "AB", 3));
  EXPECT_TRUE(writeAllAt(fd, "Z", 12));
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 10);
  EXPECT_FALSE(writeAllAt(-1, "y", 0));
  ::close(fd);
  EXPECT_EQ(read(file), std::string("012AB56789\0\0Z", 13));
}

TEST_F(FileIoTest, ReplaceFileSwapsInTheNewBytesAndKeepsThePermissions) {
  const auto file = dir_ / "list.dat";
  ASSERT_TRUE(replaceFile(file, "first"));
  EXPECT_EQ(read(file), "first");
  EXPECT_EQ(modeOf(file), 0644u);

  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(replaceFile(file, "second, longer"));
  EXPECT_EQ(read(file), "second, longer");
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(entries(), 1) << "no temporary file left";
}

TEST_F(FileIoTest, ReplaceFileInAMissingFolderFailsAndLeavesNothing) {
  EXPECT_FALSE(replaceFile(dir_ / "missing" / "list.dat", "x"));
  EXPECT_EQ(entries(), 0);
}

TEST_F(FileIoTest, ReadWholeFileTakesOnlyRegularFilesAndReportsReadErrors) {
  const std::string big(200000, 'b');
  std::ofstream(dir_ / "big.bin", std::ios::binary) << big;
  std::ofstream(dir_ / "empty.bin", std::ios::binary);
  std::filesystem::create_directory(dir_ / "folder.bin");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.bin").c_str(), 0600), 0);
  std::filesystem::create_symlink("/proc/self/mem", dir_ / "mem.bin");
  struct Case {
    const char* name;
    FileRead want;
    std::size_t size;
  };
  const Case cases[] = {
      {"big.bin", FileRead::kRead, big.size()},      {"empty.bin", FileRead::kRead, 0},
      {"missing.bin", FileRead::kCannotOpen, 0},     {"folder.bin", FileRead::kCannotOpen, 0},
      {"pipe.bin", FileRead::kCannotOpen, 0},        {"mem.bin", FileRead::kReadFailed, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(readWholeFile(dir_ / c.name, bytes), c.want) << c.name;
    EXPECT_EQ(bytes.size(), c.size) << c.name;
  }
  std::vector<std::uint8_t> bytes;
  readWholeFile(dir_ / "big.bin", bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);
}

}  // namespace
