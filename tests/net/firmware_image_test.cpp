/*
 * Checks the parsing and loading of firmware images and per-model component folders, and the text
 * of the requests that carry them. ParseFirmwareImage turns a byte vector of records into typed
 * items. LoadFirmwareImage and LoadFirmwareComponents read from disk and report an open failure, a
 * read failure or an unreadable component, with the system's reason. The request builders turn an
 * item, its chunk index and the session cookie into request targets. addRecord and itemOf build
 * inputs in memory, while the loading tests build real files, folders, pipes and links in a
 * TempFolder that each test owns.
 */
#include "net/firmware_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/firmware_components.h"
#include "net/firmware_requests.h"
#include "net/firmware_upload.h"
#include "settings/temp_folder.h"
#include "support/as_nobody.h"
#include "support/changed_while_read.h"

namespace fs = std::filesystem;
using tavix::net::FirmwareCancelTarget;
using tavix::net::FirmwareChunkTarget;
using tavix::net::FirmwareComponentTableOf;
using tavix::net::FirmwareForm;
using tavix::net::FirmwareItem;
using tavix::net::FirmwareKeeperRequest;
using tavix::net::FirmwarePieceCount;
using tavix::net::FirmwareProgressPercent;
using tavix::net::FirmwareStreamRequest;
using tavix::net::FirmwareVersionTarget;
using tavix::net::kFirmwareOpenFailed;
using tavix::net::kFirmwareReadFailed;
using tavix::net::ParseFirmwareImage;

namespace {

// A record: the header (length << 4 | type, little-endian) and `length` bytes of `fill`.
void addRecord(std::vector<BYTE>& file, std::uint32_t type, std::uint32_t length, BYTE fill) {
  // The type sits in the low four bits and the length above it, so a length must fit in 28 bits to
  // survive the shift. For example, type 1 and length 3 give header 0x31, written as 31 00 00 00
  // before the three fill bytes.
  const std::uint32_t header = length << 4 | type;
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<BYTE>(header >> (8 * i)));
  file.insert(file.end(), length, fill);
}

// Only the size and chunk type matter to the request builders, so the data is left as zeros.
FirmwareItem itemOf(std::size_t size, std::string chunkType) {
  FirmwareItem item;
  item.data.assign(size, 0);
  item.chunkType = std::move(chunkType);
  return item;
}

}  // namespace

TEST(FirmwareImage, ReadsRecordsAndNamesTheirTypes) {
  std::vector<BYTE> file;
  addRecord(file, 1, 3, 0xA1);
  addRecord(file, 0, 2, 0xB2);
  addRecord(file, 4, 0, 0);
  addRecord(file, 9, 1, 0xC3);  // unknown: named as the record before it
  // fileSize covers the whole input: four 4-byte headers plus 3 + 2 + 0 + 1 payload bytes, 22 in
  // all.
  const auto image = ParseFirmwareImage(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->fileSize, file.size());
  ASSERT_EQ(image->records.size(), 4u);
  struct Want {
    const char* chunkType;
    int streamType;
    std::size_t size;
  };
  // Types 1, 0 and 4 map to KERNEL, BOOT and HTML with stream types 0, 1 and 2. The zero-length
  // HTML record is kept, and type 9 copies the name and stream type of the record before it.
  constexpr Want kWant[] = {{"KERNEL", 0, 3}, {"BOOT", 1, 2}, {"HTML", 2, 0}, {"HTML", 2, 1}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(image->records[i].chunkType, kWant[i].chunkType) << i;
    EXPECT_EQ(image->records[i].streamType, kWant[i].streamType) << i;
    EXPECT_EQ(image->records[i].data.size(), kWant[i].size) << i;
  }
  EXPECT_EQ(image->records[0].data, std::vector<BYTE>(3, 0xA1));
}

TEST(FirmwareImage, RejectsWhatCannotBeSentWhole) {
  std::vector<BYTE> truncatedPayload;
  addRecord(truncatedPayload, 1, 8, 1);
  // The record declares eight payload bytes but keeps only seven.
  truncatedPayload.resize(truncatedPayload.size() - 1);
  std::vector<BYTE> truncatedHeader;
  addRecord(truncatedHeader, 1, 2, 1);
  // Two bytes after a whole record are too few for a 4-byte header.
  truncatedHeader.insert(truncatedHeader.end(), {0x10, 0x00});
  std::vector<BYTE> unknownFirst;
  // An unknown type with no record before it has no name to inherit.
  addRecord(unknownFirst, 7, 2, 1);
  std::vector<BYTE> tooMany;
  // 256 records, even empty ones, are more than the parser accepts.
  for (int i = 0; i < 256; ++i) addRecord(tooMany, 1, 0, 0);
  for (const auto* file : {&truncatedPayload, &truncatedHeader, &unknownFirst, &tooMany}) {
    EXPECT_FALSE(ParseFirmwareImage(*file)) << file->size();
  }
  EXPECT_FALSE(ParseFirmwareImage({}));
}

TEST(FirmwareImage, LoadingTellsOpenAndReadFailuresApart) {
  tavix::test::TempFolder temp;
  // message is an out-parameter that each failing load sets to the message id of its failure.
  unsigned message = 0;
  EXPECT_FALSE(LoadFirmwareImage(temp.path() / "missing.BIN", message));
  EXPECT_EQ(message, kFirmwareOpenFailed);
  // An empty file opens, so its failure is a read failure rather than an open failure.
  tavix::test::writeFile(temp.path() / "empty.BIN", "");
  EXPECT_FALSE(LoadFirmwareImage(temp.path() / "empty.BIN", message));
  EXPECT_EQ(message, kFirmwareReadFailed);
  // A folder, and a device that never ends, are refused without being read.
  for (const std::filesystem::path& unreadable : {temp.path(), std::filesystem::path("/dev/zero")}) {
    // Reset so that a value left by the previous case cannot satisfy the check.
    message = 0;
    EXPECT_FALSE(LoadFirmwareImage(unreadable, message)) << unreadable;
    EXPECT_EQ(message, kFirmwareReadFailed) << unreadable;
  }
}

TEST(FirmwareImage, AFailedLoadSaysWhy) {
  tavix::test::TempFolder temp;
  tavix::test::writeFile(temp.path() / "empty.BIN", "");
  tavix::test::writeFile(temp.path() / "huge.BIN", "");
  // resize_file extends the empty file to one byte past the limit without writing its contents.
  fs::resize_file(temp.path() / "huge.BIN", tavix::net::kFirmwareMaxImageBytes + 1);
  struct Case {
    fs::path file;
    unsigned message;
    const char* reason;
  };
  // A path that runs through a regular file fails at open with the system's ENOTDIR text. A
  // folder, an empty file and an oversized file all open, and are refused as read failures with
  // the loader's own wording.
  const Case kCases[] = {
      {temp.path() / "missing.BIN", kFirmwareOpenFailed, "No such file or directory"},
      {temp.path() / "empty.BIN/KERNEL.BIN", kFirmwareOpenFailed, "Not a directory"},
      {temp.path(), kFirmwareReadFailed, "not a regular file"},
      {temp.path() / "empty.BIN", kFirmwareReadFailed, "not a firmware image"},
      {temp.path() / "huge.BIN", kFirmwareReadFailed, "larger than any firmware image"},
  };
  for (const Case& c : kCases) {
    unsigned message = 0;
    std::string reason;
    // The third argument asks for the reason as text; the two-argument form used elsewhere reports
    // only the message id.
    EXPECT_FALSE(LoadFirmwareImage(c.file, message, &reason)) << c.file;
    EXPECT_EQ(message, c.message) << c.file;
    EXPECT_EQ(reason, c.reason) << c.file;
  }
}

TEST(FirmwareImage, AFileLargerThanAnyImageIsRefusedUnread) {
  tavix::test::TempFolder temp;
  // Sparse: reading it whole would ask for more memory than the test machine has.
  const auto path = temp.path() / "huge.BIN";
  tavix::test::writeFile(path, "");
  std::filesystem::resize_file(path, tavix::net::kFirmwareMaxImageBytes + 1);
  unsigned message = 0;
  EXPECT_FALSE(LoadFirmwareImage(path, message));
  EXPECT_EQ(message, kFirmwareReadFailed);
}

TEST(FirmwareComponents, LoadsThePresentFilesInRowOrder) {
  tavix::test::TempFolder temp;
  tavix::test::writeFile(temp.path() / "HTML.BIN", "html");
  tavix::test::writeFile(temp.path() / "KERNEL8.BIN", "kernel8");
  tavix::test::writeFile(temp.path() / "KERNEL16.BIN", "other model");
  tavix::test::writeFile(temp.path() / "PLAYER.BIN", "");
  // The component table is chosen by model; K47R has none, so its lookup returns nullptr.
  const FirmwareComponentTable* table = FirmwareComponentTableOf("K43R");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(FirmwareComponentTableOf("K47R"), nullptr);
  // KERNEL16.BIN is not loaded for this model. Three items whose sizes add to 11 can only be 4 + 7
  // + 0: the html, kernel8 and empty player files. So an empty component still counts as an item.
  const auto components = LoadFirmwareComponents(temp.path(), *table);
  ASSERT_EQ(components.items.size(), 3u);
  EXPECT_EQ(components.items[0].chunkType, "0");
  EXPECT_EQ(components.items[1].chunkType, "5");
  EXPECT_EQ(components.items[2].streamType, 17);
  EXPECT_EQ(components.totalBytes, 11u);
}

// A component that is there but cannot be read whole refuses the whole load, naming it and
// the system's reason; one that is not there is passed over.
TEST(FirmwareComponents, AComponentThereButUnreadableRefusesTheLoad) {
  // Each case replaces KERNEL16.BIN, which the K41R table loads, with something that is not a
  // readable regular file.
  enum class Thing { kFolder, kPipe, kReadError, kLinkLoop, kLinkToNothing };
  struct Case {
    Thing thing;
    const char* what;
    const char* reason;  // nullptr: passed over as missing
  };
  const Case kCases[] = {
      {Thing::kFolder, "a folder", "not a regular file"},
      // Opened without waiting for a writer, so the load cannot hang on it.
      {Thing::kPipe, "a named pipe", "not a regular file"},
      // Opens as a regular file; its first read fails.
      {Thing::kReadError, "a read error", "Input/output error"},
      {Thing::kLinkLoop, "a link loop", "Too many levels of symbolic links"},
      {Thing::kLinkToNothing, "a link to nothing", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    tavix::test::TempFolder temp;
    tavix::test::writeFile(temp.path() / "BOOT.BIN", "boot");
    tavix::test::writeFile(temp.path() / "HTML.BIN", "html");
    const fs::path kernel = temp.path() / "KERNEL16.BIN";
    switch (c.thing) {
      case Thing::kFolder: fs::create_directory(kernel); break;
      case Thing::kPipe: ASSERT_EQ(::mkfifo(kernel.c_str(), 0600), 0); break;
      case Thing::kReadError: fs::create_symlink("/proc/self/mem", kernel); break;
      // A link to itself makes the open fail with ELOOP.
      case Thing::kLinkLoop: fs::create_symlink(kernel, kernel); break;
      case Thing::kLinkToNothing: fs::create_symlink(temp.path() / "gone", kernel); break;
    }
    // The table pointer is dereferenced without a check, so K41R must have a table.
    const auto components = LoadFirmwareComponents(temp.path(), *FirmwareComponentTableOf("K41R"));
    if (!c.reason) {
      EXPECT_FALSE(components.unreadable);
      ASSERT_EQ(components.items.size(), 2u);
      EXPECT_EQ(components.items[0].chunkType, "1");
      // The dangling link counts as missing, leaving BOOT.BIN and HTML.BIN as the two items.
      EXPECT_EQ(components.items[1].chunkType, "5");
      continue;
    }
    ASSERT_TRUE(components.unreadable);
    EXPECT_EQ(components.unreadable->name, "KERNEL16.BIN");
    EXPECT_EQ(components.unreadable->path, kernel);
    EXPECT_EQ(components.unreadable->reason, c.reason);
    // A refusal keeps no partial result: items already read, such as BOOT.BIN, are dropped and the
    // byte total is zero.
    EXPECT_TRUE(components.items.empty());
    EXPECT_EQ(components.totalBytes, 0u);
  }
}

// A kernel cut by a copy tool while it is read is not a kernel to send: the load is refused as for
// an unreadable one, naming it.
TEST(FirmwareComponents, AComponentCutWhileItIsReadRefusesTheLoad) {
  tavix::test::TempFolder temp;
  tavix::test::writeFile(temp.path() / "BOOT.BIN", "boot");
  tavix::test::writeFile(temp.path() / "KERNEL16.BIN", std::string(200000, 'k'));
  tavix::test::writeFile(temp.path() / "HTML.BIN", "html");
  tavix::test::ChangedWhileRead cut(temp.path() / "KERNEL16.BIN", 65536, 100000);
  const auto components = LoadFirmwareComponents(temp.path(), *FirmwareComponentTableOf("K41R"));
  // Checked first, so that a pass shows the refusal came from a change made during this load.
  EXPECT_TRUE(cut.changed());
  ASSERT_TRUE(components.unreadable);
  EXPECT_EQ(components.unreadable->name, "KERNEL16.BIN");
  EXPECT_EQ(components.unreadable->reason, "Changed while it was read");
  EXPECT_TRUE(components.items.empty());
  EXPECT_EQ(components.totalBytes, 0u);
}

TEST(FirmwareComponents, AFolderPathThatIsAFileHoldsNoComponent) {
  tavix::test::TempFolder temp;
  tavix::test::writeFile(temp.path() / "dvr", "not a folder");
  // Every component path under a regular file fails to open with ENOTDIR. Here that counts as
  // missing rather than unreadable, unlike LoadFirmwareImage, which reports the same kind of path
  // as an open failure.
  const auto components = LoadFirmwareComponents(temp.path() / "dvr", *FirmwareComponentTableOf("K41R"));
  EXPECT_FALSE(components.unreadable);
  EXPECT_TRUE(components.items.empty());
}

// The user's own case: a kernel file of mode 000 read by an ordinary user (root reads it).
TEST(FirmwareComponents, AComponentTheUserMayNotReadRefusesTheLoad) {
  tavix::test::TempFolder temp(tavix::test::temporaryFolderOthersReach());
  ::chmod(temp.path().c_str(), 0755);
  tavix::test::writeFile(temp.path() / "BOOT.BIN", "boot");
  tavix::test::writeFile(temp.path() / "KERNEL16.BIN", "kernel");
  ::chmod((temp.path() / "KERNEL16.BIN").c_str(), 0);
  const tavix::test::OrdinaryUserAnswer answer =
      tavix::test::runAsOrdinaryUser({"load-firmware", temp.path().string()});
  if (answer.exitCode == tavix::test::kOrdinaryUserUnavailable)
    GTEST_SKIP() << "the helper cannot become an ordinary user here";
  EXPECT_EQ(answer.exitCode, 0);
  // The refusal is read from the helper's printed line, which names the file and gives the
  // system's Permission denied text.
  EXPECT_EQ(answer.said, "refused KERNEL16.BIN: Permission denied");
}

TEST(FirmwareRequests, ChunkTargetsFollowThePositionOfTheChunk) {
  struct Case {
    FirmwareForm form;
    std::size_t size;
    const char* type;
    std::size_t chunk;
    bool lastItem;
    const char* session;
    const char* want;
  };
  // 5000 bytes in 900-byte pieces make six chunks, 0 to 5. Chunk 0 starts with FileSize, plus Type
  // in the Components form only. Middle chunks carry only the cookie. Chunk 5 finishes with the
  // type and, for the last item only, Reboot=1. An empty session drops the Cookie parameter
  // entirely.
  const Case kCases[] = {
      {FirmwareForm::Components, 5000, "1", 0, false, "S1", "/UpgradeFW.cgi?Upgrade=Start&FileSize=5000&Type=1&Cookie=S1"},
      {FirmwareForm::Components, 5000, "1", 2, false, "S1", "/UpgradeFW.cgi?Cookie=S1"},
      {FirmwareForm::Components, 5000, "1", 2, false, "", "/UpgradeFW.cgi"},
      {FirmwareForm::Components, 5000, "1", 5, false, "S1", "/UpgradeFW.cgi?Upgrade=Finished&Type=1&Cookie=S1"},
      {FirmwareForm::Components, 5000, "1", 5, true, "S1", "/UpgradeFW.cgi?Upgrade=Finished&Type=1&Reboot=1&Cookie=S1"},
      {FirmwareForm::Components, 5000, "1", 5, true, "", "/UpgradeFW.cgi?Upgrade=Finished&Type=1&Reboot=1"},
      {FirmwareForm::Image, 5000, "KERNEL", 0, true, "S1", "/UpgradeFW.cgi?Upgrade=Start&FileSize=5000&Cookie=S1"},
      {FirmwareForm::Image, 5000, "KERNEL", 5, true, "S1", "/UpgradeFW.cgi?Upgrade=Finished&Type=KERNEL&Reboot=1&Cookie=S1"},
      {FirmwareForm::Image, 5000, "HTML", 3, false, "", "/UpgradeFW.cgi"},
      // One chunk: only the start, so no reboot even for the last item.
      {FirmwareForm::Image, 900, "BOOT", 0, true, "", "/UpgradeFW.cgi?Upgrade=Start&FileSize=900"},
  };
  for (const auto& c : kCases) {
    const FirmwareItem item = itemOf(c.size, c.type);
    const std::size_t chunks = FirmwarePieceCount(c.size, 900);
    EXPECT_EQ(FirmwareChunkTarget(c.form, item, c.chunk, chunks, c.lastItem, c.session), c.want) << c.want;
  }
}

TEST(FirmwareRequests, PieceCountsRoundUp) {
  struct Case {
    std::uint64_t size;
    std::size_t piece;
    std::size_t want;
  };
  // The count is size divided by piece, rounded up: 5000 / 900 is about 5.6, giving 6, and a size
  // of 0 gives no pieces.
  constexpr Case kCases[] = {{0, 900, 0}, {1, 900, 1}, {900, 900, 1}, {1800, 900, 2}, {5000, 900, 6}, {2600, 1300, 2}};
  for (const auto& c : kCases) EXPECT_EQ(FirmwarePieceCount(c.size, c.piece), c.want) << c.size;
}

TEST(FirmwareRequests, RawRequestsCarryTheCookieEvenWhenEmpty) {
  // The header block is fixed and shared by the raw requests, so only the request line differs
  // between them.
  const std::string tail =
      " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw\r\nAccept-Encoding: gzip, deflate\r\n"
      "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
      "Host: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n";
  EXPECT_EQ(FirmwareKeeperRequest("", "127.0.0.1"), "GET /Getvideo.cgi?Cookie=&Fake=1" + tail);
  // Stream requests spell FILESIZE and REBOOT in capitals, give Type as a number, and add REBOOT=1
  // only when the flag is true.
  EXPECT_EQ(FirmwareStreamRequest("S1", 2600, 2, false, "127.0.0.1"),
            "GET /UpgradeFW2.cgi?Cookie=S1&FILESIZE=2600&Type=2" + tail);
  EXPECT_EQ(FirmwareStreamRequest("", 5, 0, true, "127.0.0.1"),
            "GET /UpgradeFW2.cgi?Cookie=&FILESIZE=5&Type=0&REBOOT=1" + tail);
  // With the flag true, the cancel goes to CancelUPFW.cgi with the cookie; without it,
  // Upgrade=Cancel carries no cookie.
  EXPECT_EQ(FirmwareCancelTarget(true, "S1"), "/CancelUPFW.cgi?Cookie=S1");
  EXPECT_EQ(FirmwareCancelTarget(false, ""), "/UpgradeFW.cgi?Upgrade=Cancel");
  EXPECT_EQ(FirmwareVersionTarget("S1"), "/GetVersion.cgi?Cookie=S1");
}

TEST(FirmwareProgress, Uses64BitArithmeticAndEndsAtOneHundred) {
  struct Case {
    std::uint64_t sent, base;
    int want;
  };
  constexpr std::uint64_t kMiB = 1 << 20;
  // 5000 MiB times 100 is about 5.2e11, past 32 bits, so this case needs a 64-bit product. 5000 /
  // 6000 is 83.3, truncated to 83. A base of zero reads as complete, 100, rather than dividing by
  // zero.
  constexpr Case kCases[] = {{0, 100, 0},           {50 * kMiB, 100 * kMiB, 50}, {99 * kMiB, 100 * kMiB, 99},
                             {100 * kMiB, 100 * kMiB, 100}, {5000 * kMiB, 6000 * kMiB, 83}, {0, 0, 100}};
  for (const auto& c : kCases) EXPECT_EQ(FirmwareProgressPercent(c.sent, c.base), c.want) << c.sent;
}
