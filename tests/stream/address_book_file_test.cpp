#include "stream/address_book_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class AddressBookFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  tavix::test::TempFolder temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(AddressBookFileTest, KeepsCopiesOrCreatesTheFile) {
  const auto program = dir_ / "program";
  const auto system = dir_ / "system";
  fs::create_directories(program);
  fs::create_directories(system);

  // Created empty when neither folder holds one.
  EXPECT_EQ(EnsureAddressBookFile(program, system), 1);
  EXPECT_TRUE(fs::exists(program / "IPRecord.dat"));
  EXPECT_EQ(fs::file_size(program / "IPRecord.dat"), 0u);

  // An existing one is kept as it is.
  std::ofstream(program / "IPRecord.dat") << "entries";
  std::ofstream(system / "IPRecord.dat") << "system entries";
  EXPECT_EQ(EnsureAddressBookFile(program, system), 1);
  EXPECT_EQ(fs::file_size(program / "IPRecord.dat"), 7u);

  // Copied from the system folder when missing.
  fs::remove(program / "IPRecord.dat");
  EXPECT_EQ(EnsureAddressBookFile(program, system), 1);
  EXPECT_EQ(fs::file_size(program / "IPRecord.dat"), 14u);

  // A program folder that cannot take the file.
  EXPECT_EQ(EnsureAddressBookFile(dir_ / "absent", {}), 0);
  EXPECT_EQ(EnsureAddressBookFile(dir_ / "absent", system), 0);
}

}  // namespace
