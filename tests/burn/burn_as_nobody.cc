// Does one disc-engine step as an ordinary user (user and group 65534), for the tests of a disc
// such a user may not write: root writes any file. Started with exec by a test, so no threaded
// test program is forked to change its user; the engine is loaded afresh from the registry.ini of
// the program folder the test made. Exits 0 after printing its answer; 2 for words it does not
// know, 99 when it cannot become that user. `--self` first does the step as the user it is
// instead, without a root's powers (for a test that could give no file to another user, as the
// root of a user namespace that maps no other user).
//
//   burn_as_nobody check-disc PROGRAM_FOLDER
//       the engine's disc check of its one drive: "media MASK free BLOCKS" (both 0 when there is
//       no drive or no disc information), or "engine not started: <reason>"
//   burn_as_nobody prepare-backup PROGRAM_FOLDER FILE NAME
//       the disc writer's Init with FILE, then its check for FILE burned as NAME on drive 0: a line
//       with the result (0 when Init failed), then the text of each message box, one a line

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "burn/cd_writer.h"
#include "burn/nero_api.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "support/ordinary_user.h"

namespace {

constexpr int kUnknownWords = 2;
constexpr int kCannotDropRights = 99;

using namespace tavix::burn;

int tell(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}

// The engine started as the engine tests start it.
std::string StartEngine() {
  if (LoadNeroApi() != 1) return "engine not started: " + NeroApiLoadProblem();
  const NeroSettings settings{"LMBackup", "", "Lumora", "Nero.txt", nullptr, nullptr, nullptr, nullptr};
  if (const int started = NeroInit(&settings, nullptr); started != 0)
    return "engine not started: NeroInit gave " + std::to_string(started);
  return {};
}

int CheckDisc() {
  if (std::string problem = StartEngine(); !problem.empty()) return tell({problem});
  std::uint32_t mediaMask = 0;
  std::uint32_t freeBlocks = 0;
  if (NeroDriveList* drives = NeroGetAvailableDrivesEx(kMediaCd, nullptr)) {
    if (drives->count > 0) {
      if (NeroDeviceHandle device = NeroOpenDevice(&drives->entries[0])) {
        if (NeroCdInfo* info = NeroGetCDInfo(device, 0)) {
          mediaMask = info->mediaMask;
          freeBlocks = info->freeBlocks;
          NeroFreeMem(info);
        }
        NeroCloseDevice(device);
      }
    }
    NeroFreeMem(drives);
  }
  NeroDone();
  UnloadNeroApi();
  return tell({"media " + std::to_string(mediaMask) + " free " + std::to_string(freeBlocks)});
}

int PrepareBackup(const std::filesystem::path& file, const std::string& nameOnDisc) {
  std::vector<std::string> lines{""};
  tavix::platform::setMessageBoxSink([&lines](std::string_view text) { lines.emplace_back(text); });
  int result = 0;
  {
    CCDWriter writer;
    if (writer.Init(file.string(), nullptr) == 1) {
      writer.m_strTargetPath = (file.parent_path() / nameOnDisc).string();
      std::error_code unknown;
      writer.m_dwBackupSize = std::filesystem::file_size(file, unknown);
      writer.m_nDevice = 0;
      result = writer.CheckDisc();
    }
  }
  tavix::platform::setMessageBoxSink({});
  lines.front() = std::to_string(result);
  return tell(lines);
}

}  // namespace

int main(int argc, char** argv) {
  if (!tavix::test::becomeOrdinaryUser(tavix::test::takeOrdinaryUserWord(argc, argv), {})) return kCannotDropRights;
  const std::string_view task = argc > 1 ? argv[1] : "";
  if (argc > 2) tavix::platform::setProgramFolder(argv[2]);
  if (task == "check-disc" && argc == 3) return CheckDisc();
  if (task == "prepare-backup" && argc == 5) return PrepareBackup(argv[3], argv[4]);
  return kUnknownWords;
}
