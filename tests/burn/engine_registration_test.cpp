#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "burn/engine_registration.h"
#include "engine_folder_fixture.h"
#include "support/program_output.h"

namespace tavix::burn::test {
namespace {

using tavix::test::ProgramOutput;
using tavix::test::runForOutput;

class EngineRegistrationTest : public EngineFolderTest {
 protected:
  void WriteRegistry(const std::string& text) { std::ofstream(RegistryFile(), std::ios::binary) << text; }
  std::string RegistryText() const {
    std::ifstream in(RegistryFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(EngineRegistrationTest, AFolderWithoutAnEntryGetsOneTheLoaderFollows) {
  InstallEngine(Fake("full"));
  ASSERT_EQ(RegisterEngineFolder(RegistryFile(), engineFolder_.string()).outcome, EngineRegistration::kRegistered);
  EXPECT_EQ(settings::IniFile::load(RegistryFile()).find(kSharedKey, kSharedValue), engineFolder_.string());
  EXPECT_EQ(LoadNeroApi(), 1);
}

TEST_F(EngineRegistrationTest, OtherLinesAndLineEndsAreKept) {
  const std::string before = "; kept\r\n[Other]\r\nKey=Value\r\n";
  WriteRegistry(before);
  ASSERT_EQ(RegisterEngineFolder(RegistryFile(), "/opt/engine").outcome, EngineRegistration::kRegistered);
  EXPECT_EQ(RegistryText(), before + "\r\n[SOFTWARE\\ahead\\Shared]\r\nNeroAPI=/opt/engine\r\n");
}

// registry.ini may be a link to a file kept elsewhere, through more links: the entry goes into the
// file they lead to, the links stay links, and every byte already there is kept, each line's own end too.
TEST_F(EngineRegistrationTest, TheEntryGoesWhereLinksLeadAndEveryOtherByteStays) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const std::string entry = "[SOFTWARE\\ahead\\Shared]";
  const Case kCases[] = {
      {"mixed line ends", "; kept\r\n[Other]\nKey=Value\r\n\n",
       "; kept\r\n[Other]\nKey=Value\r\n\n" + entry + "\r\nNeroAPI=/opt/engine\r\n"},
      {"no line end at the end", "[Other]\nKey=Value", "[Other]\nKey=Value\n\n" + entry + "\nNeroAPI=/opt/engine\n"},
      {"the section without the key", entry + "\nOther=1\r\n[Next]\r\nx=1",
       entry + "\nOther=1\r\nNeroAPI=/opt/engine\n[Next]\r\nx=1"},
  };
  const std::filesystem::path kept = root_ / "kept" / "registry.ini";
  const std::filesystem::path middle = root_ / "middle.ini";
  std::filesystem::create_directories(kept.parent_path());
  for (const Case& c : kCases) {
    std::filesystem::remove(RegistryFile());
    WriteRegistry(c.before);
    ASSERT_EQ(RegisterEngineFolder(RegistryFile(), "/opt/engine").outcome, EngineRegistration::kRegistered) << c.name;
    EXPECT_EQ(RegistryText(), c.after) << c.name;

    std::filesystem::remove(RegistryFile());
    std::filesystem::remove(middle);
    std::ofstream(kept, std::ios::binary) << c.before;
    std::filesystem::create_symlink(kept, middle);
    std::filesystem::create_symlink(std::filesystem::path("..") / middle.filename(), RegistryFile());
    ASSERT_EQ(RegisterEngineFolder(RegistryFile(), "/opt/engine").outcome, EngineRegistration::kRegistered) << c.name;
    EXPECT_TRUE(std::filesystem::is_symlink(RegistryFile())) << c.name;
    EXPECT_TRUE(std::filesystem::is_symlink(middle)) << c.name;
    EXPECT_EQ(RegistryText(), c.after) << c.name << " through links";
  }
}

// A registry.ini whose link leads to no file gets the file it names; a loop of links is left as
// it is, and the registration says it wrote nothing.
TEST_F(EngineRegistrationTest, ADanglingLinkGetsTheFileItNamesAndALoopIsLeftAlone) {
  const std::filesystem::path kept = root_ / "kept" / "registry.ini";
  std::filesystem::create_directories(kept.parent_path());
  std::filesystem::create_symlink(kept, RegistryFile());
  ASSERT_EQ(RegisterEngineFolder(RegistryFile(), "/opt/engine").outcome, EngineRegistration::kRegistered);
  EXPECT_TRUE(std::filesystem::is_symlink(RegistryFile()));
  EXPECT_EQ(RegistryText(), "[SOFTWARE\\ahead\\Shared]\nNeroAPI=/opt/engine\n");

  std::filesystem::remove(RegistryFile());
  std::filesystem::create_symlink(RegistryFile().filename(), RegistryFile());
  EXPECT_EQ(RegisterEngineFolder(RegistryFile(), "/opt/engine").outcome, EngineRegistration::kNotWritten);
  EXPECT_TRUE(std::filesystem::is_symlink(RegistryFile()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(RegistryFile().parent_path()), {}), 1);
}

TEST_F(EngineRegistrationTest, AnEntryAlreadyThereIsNeverReplaced) {
  const std::string entries[] = {
      "[SOFTWARE\\ahead\\Shared]\nNeroAPI=/home/me/engine\n",
      "[SOFTWARE\\ahead\\Shared]\nNeroAPI=\n",  // even an empty one: the user's choice to have none
      "[software\\AHEAD\\shared]\r\nneroapi = relative/folder\r\n",
      "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Nero.exe]\nPath=/usr/local/nero\n",
  };
  for (const std::string& text : entries) {
    WriteRegistry(text);
    EXPECT_EQ(RegisterEngineFolder(RegistryFile(), "/opt/engine").outcome, EngineRegistration::kAlreadyNamed) << text;
    EXPECT_EQ(RegistryText(), text);
  }
}

// Each with the reason it was not written.
TEST_F(EngineRegistrationTest, AFileThatCannotBeReadWholeIsLeftAlone) {
  // Longer than a profile is ever read: writing it back would cut it.
  const std::string huge = "[Other]\n" + std::string(settings::IniFile::kMaxFileSize, 'x') + "\n";
  WriteRegistry(huge);
  const RegistrationResult tooLarge = RegisterEngineFolder(RegistryFile(), "/opt/engine");
  EXPECT_EQ(tooLarge.outcome, EngineRegistration::kNotWritten);
  EXPECT_EQ(tooLarge.error, EFBIG);
  EXPECT_EQ(RegistryText(), huge);
  std::filesystem::remove(RegistryFile());
  std::filesystem::create_directory(RegistryFile());
  const RegistrationResult folder = RegisterEngineFolder(RegistryFile(), "/opt/engine");
  EXPECT_EQ(folder.outcome, EngineRegistration::kNotWritten);
  EXPECT_EQ(folder.error, EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(RegistryFile()));
}

// The build's registration says why it registered nothing, as the build shows what it prints.
TEST_F(EngineRegistrationTest, TheBuildsRegistrationNamesTheReason) {
  std::filesystem::create_directory(RegistryFile());
  const ProgramOutput told = runForOutput(
      {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", TAVIX_REGISTER_ENGINE, RegistryFile().string(), "/opt/engine"});
  EXPECT_EQ(told.exitCode, 1);
  EXPECT_EQ(told.printed, "register_engine: " + RegistryFile().string() +
                              " could not be read whole or written (Is a directory); no engine registered\n");
}

// The build registers the engine it built beside the program, so disc writing works without a
// hand-written entry; an entry someone wrote there before is kept and may name another engine.
TEST_F(EngineRegistrationTest, TheBuiltProgramFolderNamesAnEngineAndTheBuiltOneLoads) {
  const std::filesystem::path bin = TAVIX_BIN_DIR;
  const settings::IniFile registry = settings::IniFile::load(bin / kRegistryFileName);
  const std::optional<std::string> folder = registry.find(kSharedKey, kSharedValue);
  ASSERT_TRUE(folder || registry.find(kAppPathKey, kAppPathValue));
  std::error_code error;
  if (!folder || !std::filesystem::equivalent(*folder, bin / "burn_engine", error)) {
    GTEST_SKIP() << "registry.ini beside the program names another engine";
  }
  platform::setProgramFolder(bin);
  EXPECT_EQ(LoadNeroApi(), 1) << NeroApiLoadProblem();
}

}  // namespace
}  // namespace tavix::burn::test
