/*
 * Tests the engine loader in five areas: where LoadNeroApi finds the engine folder (the shared
 * engine value, then the application path), how it writes the chosen folder back into
 * registry.ini, and how it prefixes PATH. It also covers which library files are refused before
 * dynamic loading, and what each exported call returns when no engine is loaded. Tests install a
 * fake library and set registry values through the fixture, then call LoadNeroApi, often several
 * times in one test, each time under the settings changed just before it.
 */
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine_folder_fixture.h"
#include "settings/long_profile.h"

namespace tavix::burn::test {
namespace {

using NeroLoader = EngineFolderTest;

TEST_F(NeroLoader, TrailingSeparatorIsDroppedFromTheLibraryPathAndWrittenBack) {
  InstallEngine(Fake("full"));
  // The value is read with a trailing '/': registry.ini gets it back without the '/', while
  // NeroApiFolder reports it as read.
  const std::string asRead = engineFolder_.string() + "/";
  SetRegistry(kSharedKey, kSharedValue, asRead);
  ASSERT_EQ(LoadNeroApi(), 1);
  EXPECT_EQ(settings::IniFile::load(RegistryFile()).find(kSharedKey, kSharedValue), engineFolder_.string());
  EXPECT_EQ(NeroApiFolder(), asRead);
  // The search path gets the folder as read.
  EXPECT_EQ(std::string(std::getenv("PATH")).rfind(asRead + ":", 0), 0u);
}

// registry.ini may be a link to a file kept elsewhere: the engine value written back at load goes
// into that file, every other byte of it kept, and the link stays a link.
TEST_F(NeroLoader, TheEngineValueWrittenBackGoesWhereALinkedRegistryLeads) {
  InstallEngine(Fake("full"));
  const std::filesystem::path kept = root_ / "kept" / "registry.ini";
  std::filesystem::create_directories(kept.parent_path());
  // A foreign section with its own NeroAPI, a comment and mixed CRLF and LF line ends show that
  // only the Shared value is touched.
  const std::string head = "; mine\r\n[Other]\nNeroAPI=/elsewhere\r\n[SOFTWARE\\ahead\\Shared]\r\nNeroAPI=";
  const std::string tail = "\r\nmore=1\r\n";
  std::ofstream(kept, std::ios::binary) << head << engineFolder_.string() << "/" << tail;
  std::filesystem::create_symlink(kept, RegistryFile());
  ASSERT_EQ(LoadNeroApi(), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(RegistryFile()));
  std::ifstream in(kept, std::ios::binary);
  // The whole file is unchanged except for the one '/' dropped from the engine value.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), head + engineFolder_.string() + tail);
}

// The engine value written back at load goes only into a registry.ini read whole: one longer than
// a profile is read stays byte for byte, and the engine still loads from what was read.
TEST_F(NeroLoader, ARegistryBeyondTheReadBoundIsNotWrittenBack) {
  InstallEngine(Fake("full"));
  const std::string image = tavix::test::profileBeyondTheReadBound(
      "[SOFTWARE\\ahead\\Shared]\r\nNeroAPI=" + engineFolder_.string() + "/\r\n");
  std::ofstream(RegistryFile(), std::ios::binary) << image;
  ASSERT_EQ(LoadNeroApi(), 1);
  std::ifstream in(RegistryFile(), std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == image) << "registry.ini changed";
}

TEST_F(NeroLoader, SearchPathIsNotPrefixedTwice) {
  InstallEngine(Fake("full"));
  SetRegistry(kSharedKey, kSharedValue, engineFolder_.string());
  // The folder is already on PATH with a trailing '/', which counts as present, so PATH stays
  // exactly as it was set.
  const std::string path = "/usr/bin:" + engineFolder_.string() + "/";
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(LoadNeroApi(), 1);
  EXPECT_EQ(std::getenv("PATH"), path);
}

TEST_F(NeroLoader, ApplicationPathIsTheFallbackAndBecomesTheEngineValue) {
  InstallEngine(Fake("full"));
  // Only the application path is set; after loading, it is also stored as the shared engine value.
  SetRegistry(kAppPathKey, kAppPathValue, engineFolder_.string());
  ASSERT_EQ(LoadNeroApi(), 1);
  EXPECT_EQ(settings::IniFile::load(RegistryFile()).find(kSharedKey, kSharedValue), engineFolder_.string());
}

TEST_F(NeroLoader, OverLongFolderGivesNoLibraryAndSkipsTheFallback) {
  InstallEngine(Fake("full"));
  std::string longFolder = engineFolder_.string() + "/";
  // At 243 characters the value gives no library at all, and the application path, which names the
  // real folder, is not tried.
  longFolder.resize(243, 'x');
  SetRegistry(kSharedKey, kSharedValue, longFolder);
  SetRegistry(kAppPathKey, kAppPathValue, engineFolder_.string());
  EXPECT_EQ(LoadNeroApi(), 0);
  EXPECT_EQ(GetNeroApiModule(), nullptr);
  // At 242 characters the value is looked up as a folder, which does not exist, and the fallback
  // is still not tried.
  std::string shorter = longFolder.substr(0, 242);
  SetRegistry(kSharedKey, kSharedValue, shorter);
  EXPECT_EQ(LoadNeroApi(), 0);  // a folder that does not exist
  SetRegistry(kSharedKey, kSharedValue, engineFolder_.string());
  EXPECT_EQ(LoadNeroApi(), 1);
}

TEST_F(NeroLoader, NoRegistryOrNoLibraryLoadsNothing) {
  // With no registry.ini nothing loads; with a value set but no library installed, nothing loads
  // either.
  EXPECT_EQ(LoadNeroApi(), 0);
  SetRegistry(kSharedKey, kSharedValue, engineFolder_.string());
  EXPECT_EQ(LoadNeroApi(), 0);
}

// An empty or relative folder is no folder: the fallback runs, and nothing is loaded from the
// file-system root or the current folder.
TEST_F(NeroLoader, EmptyOrRelativeFoldersCountAsMissing) {
  InstallEngine(Fake("full"));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  // An empty value, bare names, ./ forms and "." are all treated as missing because none is an
  // absolute folder.
  for (const char* value : {"", "engine", "./engine", "engine/", "."}) {
    SetRegistry(kSharedKey, kSharedValue, value);
    // A relative fallback is rejected as well, so no engine path built under the current folder
    // appears in the load problem.
    SetRegistry(kAppPathKey, kAppPathValue, "engine");
    EXPECT_EQ(LoadNeroApi(), 0) << '"' << value << '"';
    EXPECT_EQ(NeroApiFolder(), "") << '"' << value << '"';
    EXPECT_EQ(NeroApiLoadProblem().find("/NeroAPI.so"), std::string::npos) << NeroApiLoadProblem();

    // An absolute fallback then loads and replaces the rejected shared value.
    SetRegistry(kAppPathKey, kAppPathValue, engineFolder_.string());
    EXPECT_EQ(LoadNeroApi(), 1) << '"' << value << '"';
    EXPECT_EQ(NeroApiFolder(), engineFolder_.string());
    EXPECT_EQ(settings::IniFile::load(RegistryFile()).find(kSharedKey, kSharedValue), engineFolder_.string());
  }
  // EXPECT rather than ASSERT inside the loop lets this restore of the working folder always run.
  std::filesystem::current_path(previous);
}

// An unset or empty search path becomes the folder alone: an empty entry would mean the current folder.
TEST_F(NeroLoader, SearchPathGetsNoEmptyEntry) {
  InstallEngine(Fake("full"));
  SetRegistry(kSharedKey, kSharedValue, engineFolder_.string());
  unsetenv("PATH");
  ASSERT_EQ(LoadNeroApi(), 1);
  // An unset PATH becomes exactly the folder, with no trailing ':'.
  EXPECT_STREQ(std::getenv("PATH"), engineFolder_.c_str());
  setenv("PATH", "", 1);
  ASSERT_EQ(LoadNeroApi(), 1);
  EXPECT_STREQ(std::getenv("PATH"), engineFolder_.c_str());
  // Another letter case is another folder.
  std::string upper = engineFolder_.string();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  setenv("PATH", upper.c_str(), 1);
  ASSERT_EQ(LoadNeroApi(), 1);
  // The upper-case entry does not match, so the folder is put in front of it.
  EXPECT_EQ(std::getenv("PATH"), engineFolder_.string() + ":" + upper);
}

// A library file cut short, or no library file at all, is refused before the dynamic loader maps it:
// no engine, and the program runs on.
TEST_F(NeroLoader, IncompleteLibraryFilesGiveNoEngine) {
  const auto whole = Fake("full");
  std::ifstream in(whole, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The file must be longer than the largest cut below, so that every cut is a true truncation.
  ASSERT_GT(bytes.size(), 8192u);
  SetRegistry(kSharedKey, kSharedValue, engineFolder_.string());
  const std::filesystem::path library = engineFolder_ / kEngineLibraryName;
  // Each prefix, even 8192 bytes, is refused, and the load problem names the library path.
  for (const std::size_t size : {0, 10, 64, 1000, 4096, 8192}) {
    std::ofstream(library, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
    EXPECT_EQ(LoadNeroApi(), 0) << size;
    EXPECT_EQ(GetNeroApiModule(), nullptr) << size;
    EXPECT_NE(NeroApiLoadProblem().find(library.string()), std::string::npos) << size << NeroApiLoadProblem();
  }
  std::filesystem::remove(library);
  // A folder in the library's place is refused by its file type.
  std::filesystem::create_directory(library);
  EXPECT_EQ(LoadNeroApi(), 0);
  EXPECT_NE(NeroApiLoadProblem().find("not a regular file"), std::string::npos) << NeroApiLoadProblem();
  std::filesystem::remove(library);
  // A text file is refused for lacking the ELF header.
  std::ofstream(library) << "#!/bin/sh\n" << std::string(200, '#') << "\n";
  EXPECT_EQ(LoadNeroApi(), 0);
  EXPECT_NE(NeroApiLoadProblem().find("not an ELF file"), std::string::npos) << NeroApiLoadProblem();

  // A whole file the dynamic loader still refuses: its own words are kept.
  std::string otherMachine = bytes;
  // Flipping one bit of the ELF header's machine field keeps the file whole but for another
  // machine; the dynamic loader's own message, naming the path, becomes the load problem.
  otherMachine[18] = static_cast<char>(otherMachine[18] ^ 0x40);  // e_machine
  std::ofstream(library, std::ios::binary | std::ios::trunc) << otherMachine;
  EXPECT_EQ(LoadNeroApi(), 0);
  EXPECT_NE(NeroApiLoadProblem().find(library.string()), std::string::npos) << NeroApiLoadProblem();

  InstallEngine(whole);
  // Reinstalling the whole file loads it and clears the problem text.
  EXPECT_EQ(LoadNeroApi(), 1);
  EXPECT_EQ(NeroApiLoadProblem(), "");
}

TEST_F(NeroLoader, RefusedVersionUnloads) {
  // A fake that refuses the expected version makes loading fail, and the module is unloaded again.
  EXPECT_EQ(LoadFake("refuses"), nullptr);
  EXPECT_EQ(GetNeroApiModule(), nullptr);
}

TEST_F(NeroLoader, MissingExpectedVersionExTakesTheOneNumber) {
  FakeEngineState* fake = LoadFake("no_expected_ex");
  ASSERT_NE(fake, nullptr);
  // Without NeroSetExpectedAPIVersionEx, the binding hands the single number 6609 to the engine
  // instead.
  EXPECT_EQ(fake->expectedVersion, 6609u);
}

struct PathCase {
  const char* list;
  const char* folder;
  bool contains;
};
// Entries match whole and by letter case: /opt/Engine misses /opt/engine, and /opt/engine2 misses
// /opt/engine. One trailing '/' on either side is ignored, and an empty folder, an empty list or a
// null list matches nothing.
constexpr PathCase kPathCases[] = {{"/usr/bin:/opt/Engine", "/opt/engine", false},
                                   {"/usr/bin:/opt/engine", "/opt/engine", true},
                                   {"/usr/bin:/opt/engine/", "/opt/engine", true},
                                   {"/opt/engine", "/opt/engine/", true},
                                   {"/opt/engine2", "/opt/engine", false},
                                   {"::", "", false},
                                   {"", "/opt", false},
                                   {nullptr, "/opt", false}};

TEST(PathListContains, MatchesWholeEntriesWithTheirCaseIgnoringOneTrailingSeparator) {
  for (const auto& c : kPathCases)
    EXPECT_EQ(PathListContains(c.list, c.folder), c.contains) << (c.list ? c.list : "(none)") << " " << c.folder;
}

// Without an engine every operation gives its absent result or runs its fallback.
TEST_F(NeroLoader, AbsentEngineGivesTheAbsentResults) {
  ASSERT_EQ(LoadNeroApi(), 0);
  // With no library, each call returns its absent value: 0 or null for queries and objects, 1 for
  // calls that report failure that way, and -1 for options, eject and erase.
  EXPECT_EQ(NeroGetAPIVersion(), 0u);
  std::uint16_t parts[4] = {9, 9, 9, 9};
  EXPECT_EQ(NeroGetAPIVersionEx(&parts[0], &parts[1], &parts[2], &parts[3], nullptr), 0);
  EXPECT_EQ(NeroInit(nullptr, nullptr), 1);
  EXPECT_EQ(NeroDone(), 1);
  EXPECT_EQ(NeroGetAvailableDrivesEx(kMediaDvdAny, nullptr), nullptr);
  EXPECT_EQ(NeroGetAvailableDrivesEx(kMediaCd, nullptr), nullptr);
  EXPECT_EQ(NeroOpenDevice(nullptr), nullptr);
  EXPECT_EQ(NeroGetCDInfo(nullptr, 0), nullptr);
  EXPECT_EQ(NeroBurn(nullptr, 0, nullptr, 0, 0, nullptr), 1);
  EXPECT_EQ(NeroCreateIsoTrackEx(nullptr, "LMBackup", 0), nullptr);
  EXPECT_EQ(NeroSetOption(0, nullptr), -1);
  EXPECT_EQ(NeroEjectLoadCD(nullptr, 0), -1);
  EXPECT_EQ(NeroIsDeviceReady(nullptr), 1);
  EXPECT_EQ(NeroInitImageRecorder(nullptr, 0, 0, nullptr), 1);
  EXPECT_EQ(NeroUpdateDeviceInfo(nullptr, 0, nullptr), 1);
  EXPECT_EQ(NeroSetDeviceOption(nullptr, 0, nullptr), -1);
  EXPECT_EQ(NeroWaitForDisc(nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(NeroEraseDisc(nullptr, 0), -1);
  EXPECT_EQ(NeroSetExpectedAPIVersionEx(6, 6, 0, 14, nullptr), 0);
  EXPECT_EQ(NeroGetTypeNameOfMedia(kMediaCd, nullptr), nullptr);
  int error = -1;
  EXPECT_EQ(NeroImportDataTrack(nullptr, 0, nullptr, nullptr, 0, &error, nullptr), nullptr);
  // The import also reports error 1 through its out-parameter, and the free and clear calls below
  // accept null without an engine.
  EXPECT_EQ(error, 1);
  EXPECT_EQ(NeroGetErrorLog(), nullptr);
  NeroFreeMem(nullptr);
  NeroClearErrors();
  NeroFreeIsoTrack(nullptr);
}

}  // namespace
}  // namespace tavix::burn::test
