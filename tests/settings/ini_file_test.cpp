/*
 * Checks IniFile, the profile reader and writer, case by case against the Windows profile calls it
 * is modelled on (lookup, integers, writing), and how it keeps a file on disk from being lost.
 * Text is turned into an IniFile by parse, or by load from a path; find, getString and getInt read
 * it, setString edits it, and text() gives back the image. load also records in fileHeld whether
 * the whole file was read. save then uses that record: it either replaces the file or fails with
 * an errno-style reason in FileReplacement::error and leaves the file as it was.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_text.h"
#include "settings/long_profile.h"
#include "settings/temp_folder.h"
#include "support/as_nobody.h"
#include "support/changed_while_read.h"

namespace {

using tavix::settings::IniFile;

// One lookup case: want is std::nullopt when the key must not be found, while an empty view means
// the key is found with an empty value.
struct FindCase {
  std::string_view name;
  std::string_view file;
  std::string_view section, key;
  std::optional<std::string_view> want;
};

// Only the first section whose name matches, ignoring letter case, is searched: in "first of two
// sections" the j under the later [lumora] is not found. A header that lacks its closing bracket
// still opens its section.
const FindCase kFindCases[] = {
    {"plain", "[Lumora]\nServerPort=80\n", "Lumora", "ServerPort", "80"},
    {"section letter case", "[LUMORA]\nServerPort=80\n", "lumora", "ServerPort", "80"},
    {"key letter case", "[Lumora]\nSERVERPORT=80\n", "Lumora", "serverport", "80"},
    {"blanks around names and value", "  [ Lumora ]  \n\t Server Name \t=  10.0.0.1 \t\n", "Lumora", "Server Name",
     "10.0.0.1"},
    {"blanks inside a name matter", "[Lumora]\nServer  Name=x\n", "Lumora", "Server Name", std::nullopt},
    {"double quotes dropped", "[Lumora]\nRecord Path=\"/home/u/rec\"\n", "Lumora", "Record Path", "/home/u/rec"},
    {"single quotes dropped", "[Lumora]\nk='v'\n", "Lumora", "k", "v"},
    {"unmatched quote kept", "[Lumora]\nk=\"v\n", "Lumora", "k", "\"v"},
    {"empty value", "[Lumora]\nk=\n", "Lumora", "k", ""},
    {"value keeps later equals signs", "[Lumora]\nk=a=b\n", "Lumora", "k", "a=b"},
    {"first of two keys", "[Lumora]\nk=1\nK=2\n", "Lumora", "k", "1"},
    {"first of two sections", "[Lumora]\nk=1\n[lumora]\nk=2\nj=3\n", "Lumora", "j", std::nullopt},
    {"key of another section", "[Other]\nk=1\n[Lumora]\n", "Lumora", "k", std::nullopt},
    {"key before any section", "k=1\n[Lumora]\n", "Lumora", "k", std::nullopt},
    {"comment line", "[Lumora]\n;k=1\n", "Lumora", "k", std::nullopt},
    {"line without equals sign", "[Lumora]\nk\n", "Lumora", "k", std::nullopt},
    {"missing section", "[Other]\nk=1\n", "Lumora", "k", std::nullopt},
    {"CR LF lines", "[Lumora]\r\nk=1\r\nj=2\r\n", "Lumora", "j", "2"},
    {"last line without line end", "[Lumora]\nk=1", "Lumora", "k", "1"},
    {"header without closing bracket", "[Lumora\nk=1\n", "Lumora", "k", "1"},
    {"text after closing bracket", "[Lumora] ; note\nk=1\n", "Lumora", "k", "1"},
};

TEST(IniFile, FindsKeysTheWayTheProfileCallsDo) {
  // Presence is asserted before the value, so a case that finds a key it should not ends the loop
  // there; the values are compared only when both sides have one.
  for (const auto& c : kFindCases) {
    const auto got = IniFile::parse(c.file).find(c.section, c.key);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.name;
    }
  }
}

// The size argument counts one place beyond the text, so a size of 3 gives "ab". Without a size,
// both values and defaults come back as at most 255 characters.
TEST(IniFile, TextValuesAndDefaultsAreCutToTheBuffer) {
  const std::string longText(300, 'x');
  const IniFile ini = IniFile::parse("[Lumora]\nlong=" + longText + "\nshort=abc\n");
  EXPECT_EQ(ini.getString("Lumora", "long", ""), std::string(255, 'x'));
  EXPECT_EQ(ini.getString("Lumora", "short", ""), "abc");
  EXPECT_EQ(ini.getString("Lumora", "missing", longText), std::string(255, 'x'));
  EXPECT_EQ(ini.getString("Lumora", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.getString("Lumora", "short", "", 3), "ab");
}

struct IntCase {
  std::string_view line;
  std::int32_t want;
};

// Digits are read from the front until the first non-digit, so "0x10" gives 0 and "12abc" gives
// 12. A key with no digits reads 0, but an empty value or a missing key gives the default of -5.
// Values wrap modulo 2^32: 4294967295 reads -1, 4294967296 reads 0 and 2147483648 reads INT32_MIN.
const IntCase kIntCases[] = {
    {"k=42", 42},          {"k= 42 ", 42},           {"k=-1", -1},         {"k=+7", 7},
    {"k=12abc", 12},       {"k=abc", 0},             {"k=-", 0},           {"k=0x10", 0},
    {"k=", -5},            {"other=3", -5},          {"k=4294967295", -1}, {"k=4294967296", 0},
    {"k=2147483648", -2147483647 - 1}, {"k=\"8\"", 8}, {"k=007", 7},
};

TEST(IniFile, ReadsIntegersLikeGetPrivateProfileInt) {
  for (const auto& c : kIntCases) {
    // Each line is placed in a [Lumora] section so that only the value varies.
    const IniFile ini = IniFile::parse("[Lumora]\n" + std::string(c.line) + "\n");
    EXPECT_EQ(ini.getInt("Lumora", "k", -5), c.want) << c.line;
  }
}

struct SetCase {
  std::string_view name;
  std::string_view before;
  std::string_view section, key, value;
  std::string_view after;
};

// A new key goes after the section's last non-blank line, so in the third case b=2 sits before the
// blank line that separates the sections. A missing section is appended after one blank line. A
// value is cut at its first line break, so "x\n[Evil]\ny=1" cannot add a section.
const SetCase kSetCases[] = {
    {"replaces in place", "; top\n[Lumora]\na=1\nb=2\nc=3\n[Other]\nb=9\n", "Lumora", "b", "7",
     "; top\n[Lumora]\na=1\nb=7\nc=3\n[Other]\nb=9\n"},
    {"keeps the file's spelling of the key", "[lumora]\nSERVERPORT=80\n", "Lumora", "ServerPort", "8080",
     "[lumora]\nSERVERPORT=8080\n"},
    {"adds after the section's last line", "[Lumora]\na=1\n; note\n\n[Other]\nx=1\n", "Lumora", "b", "2",
     "[Lumora]\na=1\n; note\nb=2\n\n[Other]\nx=1\n"},
    {"adds to an empty last section", "[Other]\nx=1\n[Lumora]\n", "Lumora", "b", "2",
     "[Other]\nx=1\n[Lumora]\nb=2\n"},
    {"adds a missing section at the end", "[Other]\nx=1\n", "Lumora", "b", "2", "[Other]\nx=1\n\n[Lumora]\nb=2\n"},
    {"starts an empty file", "", "Lumora", "b", "2", "[Lumora]\nb=2\n"},
    {"keeps CR LF line ends", "[Lumora]\r\na=1\r\n", "Lumora", "b", "2", "[Lumora]\r\na=1\r\nb=2\r\n"},
    {"keeps each line's own end", "[Lumora]\r\na=1\n[Next]\r\nc=3", "Lumora", "b", "2",
     "[Lumora]\r\na=1\nb=2\r\n[Next]\r\nc=3"},
    {"a value stays on one line", "[Lumora]\n", "Lumora", "b", "x\n[Evil]\ny=1", "[Lumora]\nb=x\n"},
    {"writes only to the first section", "[Lumora]\na=1\n[LUMORA]\nb=1\n", "Lumora", "b", "2",
     "[Lumora]\na=1\nb=2\n[LUMORA]\nb=1\n"},
};

TEST(IniFile, WritesLikeWritePrivateProfileString) {
  for (const auto& c : kSetCases) {
    IniFile ini = IniFile::parse(c.before);
    // Each case is edited once and then compared as a whole image, so a change to any other byte
    // of the file fails the case.
    ini.setString(c.section, c.key, c.value);
    EXPECT_EQ(ini.text(), c.after) << c.name;
  }
}

TEST(IniFile, RewritingKeepsEveryValue) {
  // The image mixes a key before any section, padding around a value, a line ending in CR CR LF, a
  // comment, a blank line, a quoted value and a line without an equals sign.
  const std::string image = "x=0\r\n[A]\r\nk= v \r\r\n; c\r\n\r\n[B]\nk=\"q\"\nstray line\n";
  const IniFile first = IniFile::parse(image);
  // A second pass must give the same text as the first, which shows that one parse-and-write
  // settles the image. The values stay trimmed and unquoted through both passes.
  const IniFile second = IniFile::parse(first.text());
  EXPECT_EQ(second.text(), first.text());
  EXPECT_EQ(second.find("A", "k"), "v");
  EXPECT_EQ(second.find("B", "k"), "q");
}

TEST(IniFile, SaveReplacesTheFileThroughARename) {
  tavix::test::TempFolder dir;
  const auto file = dir.path() / "Setting.ini";
  tavix::test::writeFile(file, "[Other]\nx=1\n");
  ::chmod(file.c_str(), 0600);

  IniFile ini = IniFile::load(file);
  ini.setString("Lumora", "k", "v");
  // The saved file keeps its mode of 0600. The folder ends up holding only this file, so no file
  // written beside it for the rename is left behind.
  ASSERT_TRUE(ini.save(file).done());

  EXPECT_EQ(tavix::test::readFile(file), "[Other]\nx=1\n\n[Lumora]\nk=v\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST(IniFile, SaveIntoAMissingFolderFailsAndLoadOfAMissingFileIsEmpty) {
  tavix::test::TempFolder dir;
  const auto file = dir.path() / "missing" / "Setting.ini";
  // Loading a file that is not there gives an empty profile rather than an error. Saving it must
  // not create the missing folder.
  IniFile ini = IniFile::load(file);
  EXPECT_EQ(ini.text(), "");
  ini.setString("Lumora", "k", "v");
  EXPECT_FALSE(ini.save(file).done());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST(IniFile, LoadReadsNoFurtherThanItsBound) {
  tavix::test::TempFolder dir;
  const auto file = dir.path() / "Setting.ini";
  std::string image = "[A]\nfirst=1\n;";
  // The padding makes the image exactly kMaxFileSize bytes long, so the whole of "\nlast=2\n" lies
  // past the bound and must stay unread.
  image.resize(IniFile::kMaxFileSize, 'x');
  image += "\nlast=2\n";
  tavix::test::writeFile(file, image);
  const IniFile ini = IniFile::load(file);
  EXPECT_EQ(ini.find("A", "first"), "1");
  EXPECT_EQ(ini.find("A", "last"), std::nullopt);
  EXPECT_LE(ini.text().size(), IniFile::kMaxFileSize + 4);
}

// What is at `path`, to tell it is still as it was: a regular file's bytes, or its kind.
std::string whatIsAt(const std::filesystem::path& path) {
  // symlink_status judges a link itself and not its target. A missing path and the /proc/self/mem
  // link both give "something else", which is enough to show that nothing changed.
  const auto status = std::filesystem::symlink_status(path);
  if (std::filesystem::is_regular_file(status)) return "file: " + tavix::test::readFile(path);
  if (std::filesystem::is_fifo(status)) return "a named pipe";
  if (std::filesystem::is_directory(status)) return "a folder";
  return "something else";
}

// A profile of `size` bytes whose last line, without a line end, is "last=2".
void writeProfileOfSize(const std::filesystem::path& file, std::size_t size) {
  // The image is the 13 bytes "[A]\nfirst=1\n;", padded with x up to size - 7, followed by the 7
  // bytes "\nlast=2". For size 200000 that is 199993 bytes of padded image and 7 more.
  std::string image = "[A]\nfirst=1\n;";
  image.resize(size - 7, 'x');
  tavix::test::writeFile(file, image + "\nlast=2");
}

// held is the fileHeld that load must report; added and reason apply only to the saved and the
// failed cases respectively.
struct UnreadProfileCase {
  std::string_view name;
  void (*make)(const std::filesystem::path& file);
  IniFile::FileHeld held;
  std::string_view added;  // what a save adds to a file it may write
  int reason = 0;          // why a save over a file not held whole fails
};

// The save adds "\n\n[Login]\nServerPort=5556\n": one line end for "last=2", one blank line, then
// 8 bytes of header and 16 of key. That makes 26 bytes, so a file of kMaxFileSize - 26 bytes saves
// to exactly the bound.
const UnreadProfileCase kUnreadProfileCases[] = {
    {"missing", [](const std::filesystem::path&) {}, IniFile::FileHeld::kNoFile, "[Login]\nServerPort=5556\n"},
    // The save's image then ends at the bound.
    {"as long as a save still reads back whole",
     [](const std::filesystem::path& file) { writeProfileOfSize(file, IniFile::kMaxFileSize - 26); },
     IniFile::FileHeld::kWhole, "\n\n[Login]\nServerPort=5556\n"},
    {"one byte beyond the bound",
     [](const std::filesystem::path& file) { writeProfileOfSize(file, IniFile::kMaxFileSize + 1); },
     IniFile::FileHeld::kNotWhole, "", EFBIG},
    {"far beyond the bound",
     [](const std::filesystem::path& file) {
       tavix::test::writeFile(file, tavix::test::profileBeyondTheReadBound(""));
     },
     IniFile::FileHeld::kNotWhole, "", EFBIG},
    {"a named pipe", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
     IniFile::FileHeld::kNotWhole, "", tavix::platform::kNotRegularFileError},
    {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
     IniFile::FileHeld::kNotWhole, "", EISDIR},
    // The process's own memory from address 0, which is never mapped: a regular file whose read fails.
    {"a read error", [](const std::filesystem::path& file) { std::filesystem::create_symlink("/proc/self/mem", file); },
     IniFile::FileHeld::kNotWhole, "", EIO},
};

// A save writes the profile it holds, so one loaded from a file it did not hold whole would cut the
// file; it writes nothing then and fails with the reason the load did not read it, and the file
// stays as it was. A missing file is created.
TEST(IniFile, ASaveOverAFileNotReadWholeFailsAndLeavesItAsItWas) {
  for (const auto& c : kUnreadProfileCases) {
    // Each case gets a fresh folder, so the count of entries at the end concerns only this case.
    tavix::test::TempFolder dir;
    const auto file = dir.path() / "Setting.ini";
    c.make(file);
    const std::string before = whatIsAt(file);

    IniFile ini = IniFile::load(file);
    EXPECT_EQ(ini.fileHeld(), c.held) << c.name;
    ini.setString("Login", "ServerPort", "5556");
    const tavix::platform::FileReplacement result = ini.save(file);
    const bool saved = result.done();

    if (c.held == IniFile::FileHeld::kNotWhole) {
      EXPECT_FALSE(saved) << c.name;
      EXPECT_EQ(result.error, c.reason) << c.name;
      EXPECT_TRUE(whatIsAt(file) == before) << c.name << ": the file changed";
    } else {
      EXPECT_TRUE(saved) << c.name;
      // A missing file reads as "something else" beforehand, so the expected image after the save
      // starts from the empty "file: ".
      const std::string read = before.starts_with("file: ") ? before : "file: ";
      EXPECT_TRUE(whatIsAt(file) == read + std::string(c.added)) << c.name << ": not every line was kept";
    }
    // Exactly one entry means no temporary file is left, and in the missing case it also shows
    // that the file was created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.name << ": a file was left";
  }
}

// A save writes no more than its own load reads back: an image beyond the bound (a profile at the
// bound, or just under it, that the save makes longer) writes nothing, fails, and leaves the file.
TEST(IniFile, ASaveBeyondTheReadBoundWritesNothing) {
  struct Case {
    const char* name;
    std::size_t size;
    bool saved;
  };
  // kMaxFileSize - 25 plus the 26 added bytes gives kMaxFileSize + 1, which is refused. A file
  // read whole at kMaxFileSize already fills the bound, so any addition passes it.
  const Case kCases[] = {
      {"the saved image ends at the bound", IniFile::kMaxFileSize - 26, true},
      {"the saved image passes the bound by a byte", IniFile::kMaxFileSize - 25, false},
      {"a profile read whole at the bound", IniFile::kMaxFileSize, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    tavix::test::TempFolder dir;
    const auto file = dir.path() / "Setting.ini";
    writeProfileOfSize(file, c.size);
    const std::string before = tavix::test::readFile(file);
    IniFile ini = IniFile::load(file);
    ASSERT_EQ(ini.fileHeld(), IniFile::FileHeld::kWhole);
    ini.setString("Login", "ServerPort", "5556");
    const tavix::platform::FileReplacement result = ini.save(file);
    EXPECT_EQ(result.done(), c.saved);
    if (c.saved) {
      // Loading the file back shows that what the save wrote is again held whole and carries the
      // new key.
      const IniFile back = IniFile::load(file);
      EXPECT_EQ(back.fileHeld(), IniFile::FileHeld::kWhole);
      EXPECT_EQ(back.find("Login", "ServerPort"), "5556");
    } else {
      EXPECT_EQ(result.error, EFBIG);
      EXPECT_TRUE(tavix::test::readFile(file) == before) << "the file changed";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a file was left";
  }
}

// A profile a copy tool cuts while it is read is not held whole: its save writes nothing over it.
TEST(IniFile, AProfileCutWhileItIsReadIsNotWrittenOver) {
  tavix::test::TempFolder dir;
  const auto file = dir.path() / "Setting.ini";
  writeProfileOfSize(file, 200000);
  // The helper changes the file while load is reading it, and changed() confirms that the change
  // happened during the read.
  tavix::test::ChangedWhileRead cut(file, 65536, 100000);
  IniFile ini = IniFile::load(file);
  ASSERT_TRUE(cut.changed());
  EXPECT_EQ(ini.fileHeld(), IniFile::FileHeld::kNotWhole);
  // The bytes are taken after the change, so the check is that the save wrote nothing over what
  // the helper left.
  const std::string after = tavix::test::readFile(file);
  ini.setString("Login", "ServerPort", "5556");
  const tavix::platform::FileReplacement result = ini.save(file);
  EXPECT_FALSE(result.done());
  EXPECT_EQ(result.error, tavix::platform::kChangedWhileReadError);
  EXPECT_TRUE(tavix::test::readFile(file) == after) << "the file changed";
}

// A file of mode 000 that an ordinary user cannot read, in a folder the user may write to: the
// user's save writes nothing over it. Root reads any file, so the as_nobody helper loads and saves
// it as an ordinary user: another, in that user's folder, or where no folder can be given to
// another user, the user it is, in its own.
TEST(IniFile, ASaveOverAFileTheUserCannotReadFailsAndLeavesItAsItWas) {
  constexpr uid_t kNobody = 65534;
  tavix::test::TempFolder dir(tavix::test::temporaryFolderOthersReach());
  const auto file = dir.path() / "Setting.ini";
  const std::string before = "[Lumora]\r\nServer Name=10.1.2.3\r\n[Last]\r\nkept=1\r\n";
  tavix::test::writeFile(file, before);
  // Mode 000 keeps any user but root from reading the file. The folder is handed to kNobody only
  // where ownership may be given away; elsewhere the helper works as the user it already is.
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  if (tavix::test::mayGiveFilesAway()) {
    ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  }

  const tavix::test::OrdinaryUserAnswer answer = tavix::test::runAsOrdinaryUser({"save-setting", file.string()});
  if (answer.exitCode == tavix::test::kOrdinaryUserUnavailable)
    GTEST_SKIP() << "the helper cannot become an ordinary user here";
  EXPECT_EQ(answer.exitCode, 0);
  // The helper exits 0 and reports that the file was kept, together with the errno text that its
  // load received.
  EXPECT_EQ(answer.said, "kept: Permission denied");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a file was left";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mode is still 000 and the bytes are unchanged, so the file was neither replaced through a
  // rename nor rewritten in place.
  EXPECT_EQ(st.st_mode & 07777, 0u);
  // The test itself may read it only once it gives itself the right again.
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  EXPECT_EQ(whatIsAt(file), "file: " + before);
}

}  // namespace
