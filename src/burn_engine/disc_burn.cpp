#include "burn_engine/disc_burn.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "burn/iso_name.h"
#include "burn_engine/engine_log.h"
#include "burn_engine/libburnia.h"
#include "burn_engine/library_messages.h"
#include "platform/own_threads.h"

namespace tavix::burn_engine {
namespace {

using platform::ProcessThreads;
using platform::ThreadName;
using platform::ThreadNameScope;
using platform::WaitForThreadsToEnd;

constexpr auto kBurnPollInterval = std::chrono::milliseconds(20);
// Polls of the image generator after the drive went idle: 10 s.
constexpr int kGeneratorPolls = 500;
// Polls of libburn's writer after the drive went idle: 30 s.
constexpr int kWriterPolls = 1500;
// The burning thread's name while libburn starts its writer (at most 15 characters).
constexpr char kSpawningName[] = "burn-spawning";

// True when the disc's file of that name was imported and the track left it out, which the
// merge of a newer copy does.
bool DroppedByMerge(const NeroCdStamp* stamp, const std::vector<TrackEntry>& entries, const std::string& name) {
  if (stamp == nullptr || std::find(stamp->names.begin(), stamp->names.end(), name) == stamp->names.end()) return false;
  return std::none_of(entries.begin(), entries.end(),
                      [&](const TrackEntry& entry) { return entry.sourcePath.empty() && entry.name == name; });
}

// The files and folders under `dir` whose name is `name` without regard to letter case, as the
// disc's ISO 9660 and Joliet names compare and as the writer's merge compares. A disc made by
// another burner may hold several spellings of one name.
std::vector<IsoNode*> NodesNamedLike(IsoDir* dir, const std::string& name) {
  std::vector<IsoNode*> found;
  IsoDirIter* children = nullptr;
  if (iso_dir_get_children(dir, &children) < 0) return found;
  IsoNode* node = nullptr;
  while (iso_dir_iter_next(children, &node) == 1) {
    if (burn::SameIsoName(iso_node_get_name(node), name)) found.push_back(node);
  }
  iso_dir_iter_free(children);
  return found;
}

// Adds the track's new files under `parent`; items without a source are the disc's own and stay.
// `stamp` is the imported session at the top level and null below it.
bool AddEntries(IsoImage* image, IsoDir* parent, const std::vector<TrackEntry>& entries, const NeroCdStamp* stamp) {
  for (const TrackEntry& entry : entries) {
    if (entry.isDirectory) {
      IsoNode* existing = nullptr;
      const bool exists = iso_dir_get_node(parent, entry.name.c_str(), &existing) == 1;
      IsoDir* dir = nullptr;
      if (exists && iso_node_get_type(existing) == LIBISO_DIR) {
        dir = reinterpret_cast<IsoDir*>(existing);
      } else if (const int added = iso_tree_add_new_dir(parent, entry.name.c_str(), &dir); added < 0) {
        AppendLog("Cannot add the folder " + entry.name + ": " + iso_error_to_msg(added));
        return false;
      }
      if (!AddEntries(image, dir, entry.children, nullptr)) return false;
      continue;
    }
    if (entry.sourcePath.empty()) continue;
    // The disc's copies the merge left out may differ in letter case (another burner's upper-case
    // name), and there may be more than one: every one goes, or none when one of them was kept.
    const std::vector<IsoNode*> existing = NodesNamedLike(parent, entry.name);
    if (!std::all_of(existing.begin(), existing.end(), [&](IsoNode* node) {
          return DroppedByMerge(stamp, entries, iso_node_get_name(node));
        })) {
      AppendLog(kSameNameMessage);
      return false;
    }
    for (IsoNode* node : existing) iso_node_remove(node);
    const int added = iso_tree_add_new_node(image, parent, entry.name.c_str(), entry.sourcePath.c_str(), nullptr);
    if (added < 0) {
      AppendLog("Cannot add " + entry.sourcePath + ": " + iso_error_to_msg(added));
      return false;
    }
  }
  return true;
}

// The disc's image (the one its last session's import left on the drive, or read now) with the
// track's files added, or none.
IsoImage* PrepareImage(burn_drive* drive, const IsoTrack& track, const NeroCdStamp* stamp) {
  IsoImage* image = isoburn_get_attached_image(drive);
  if (image == nullptr) image = ReadDiscImage(drive);
  if (image == nullptr) {
    AppendFailure("The disc holds no readable file system");
    return nullptr;
  }
  if (!AddEntries(image, iso_image_get_root(image), track.entries, stamp)) {
    iso_image_unref(image);
    return nullptr;
  }
  iso_image_set_volume_id(image, track.volumeId.c_str());
  return image;
}

struct Abort {
  const burn::NeroProgress* progress;
  burn::NeroIdleCallback idle;
  void* idleContext;
  bool asked() const {
    if (progress != nullptr && progress->aborted != nullptr && progress->aborted(progress->context) != 0) return true;
    return idle != nullptr && idle(idleContext) != 0;
  }
};

void Report(const burn::NeroProgress* progress, std::uint32_t percent) {
  if (progress != nullptr && progress->progress != nullptr) progress->progress(progress->context, percent);
}

// The drive reports idle while the image generator's thread may still be ending; the
// session's descriptors are written only after it has, else both touch the drive at once.
// A generator that outlives the bound is cancelled, which waits for its thread.
void WaitForImageGenerator(burn_drive* drive, IsoImage* image) {
  for (int polls = 0; iso_image_generator_is_running(image) == 1; ++polls) {
    if (polls >= kGeneratorPolls) {
      isoburn_cancel_prepared_write(drive, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(kBurnPollInterval);
  }
}

// The threads started since `before` that carry `name`: libburn's writer, started by the burning
// thread under that name. Other code of the program may start threads meanwhile (a GUI's thread pool
// keeps an idle thread for half a minute); the burn must not wait for those.
std::set<pid_t> ThreadsStartedAs(const std::set<pid_t>& before, const std::string& name) {
  std::set<pid_t> started;
  for (const pid_t thread : ProcessThreads())
    if (before.count(thread) == 0 && ThreadName(thread) == name) started.insert(thread);
  return started;
}

// libburn's writer is detached and reports the drive idle before it ends: after a failed write it
// pauses half a second and then still uses the drive and the message queue, which closing the
// drive or ending the libraries would pull from under it.
void WaitForWriter(const std::set<pid_t>& writers) {
  if (!WaitForThreadsToEnd(writers, kWriterPolls)) AppendLog("The writer of the session has not ended yet");
}

}  // namespace

int BurnSession(NeroDevice* device, const IsoTrack& track, const NeroCdStamp* stamp, bool closeDisc,
                const burn::NeroProgress* progress, burn::NeroIdleCallback idle, void* idleContext) {
  const Abort abort{progress, idle, idleContext};
  if (abort.asked()) return burn::kBurnAborted;
  DiscardLibraryMessages();
  burn_drive* drive = device->drive;
  IsoImage* image = PrepareImage(drive, track, stamp);
  if (image == nullptr) return burn::kBurnFailed;

  isoburn_imgen_opts* imageOptions = nullptr;
  burn_disc* disc = nullptr;
  if (isoburn_igopt_new(&imageOptions, 0) <= 0) {
    AppendFailure("The image options cannot be made");
    iso_image_unref(image);
    return burn::kBurnFailed;
  }
  isoburn_igopt_set_extensions(imageOptions, isoburn_igopt_rockridge | isoburn_igopt_joliet);
  // Level 3 lets a backup file exceed 4 GiB.
  isoburn_igopt_set_level(imageOptions, 3);
  if (isoburn_prepare_disc(drive, &disc, imageOptions) <= 0) {
    AppendFailure("The session cannot be prepared for this disc");
    isoburn_igopt_destroy(&imageOptions, 0);
    iso_image_unref(image);
    return burn::kBurnFailed;
  }
  burn_write_opts* writeOptions = burn_write_opts_new(drive);
  burn_write_opts_set_multi(writeOptions, closeDisc ? 0 : 1);
  burn_write_opts_set_underrun_proof(writeOptions, 1);
  const std::set<pid_t> before = ProcessThreads();
  {
    const ThreadNameScope spawning(kSpawningName);
    isoburn_disc_write(writeOptions, disc);
  }

  bool aborted = false;
  std::uint32_t reported = 0;
  Report(progress, 0);
  while (burn_drive_get_status(drive, nullptr) == BURN_DRIVE_SPAWNING) std::this_thread::sleep_for(kBurnPollInterval);
  const std::set<pid_t> writers = ThreadsStartedAs(before, kSpawningName);
  burn_progress state{};
  while (burn_drive_get_status(drive, &state) != BURN_DRIVE_IDLE) {
    if (state.sectors > 0) {
      const auto percent = static_cast<std::uint32_t>(100LL * state.sector / state.sectors);
      if (percent > reported && percent < 100) Report(progress, reported = percent);
    }
    if (!aborted && abort.asked()) {
      burn_drive_cancel(drive);
      aborted = true;
    }
    std::this_thread::sleep_for(kBurnPollInterval);
  }
  WaitForImageGenerator(drive, image);
  WaitForWriter(writers);
  // A cancel that came after the last write still keeps the new session from becoming the disc's.
  if (!aborted && abort.asked()) aborted = true;
  int result = burn::kBurnOk;
  if (aborted) {
    AppendLog("The burn was aborted");
    result = burn::kBurnAborted;
  } else if (isoburn_drive_wrote_well(drive) != 1 || isoburn_activate_session(drive) <= 0) {
    AppendFailure("Writing the session failed");
    result = burn::kBurnFailed;
  } else {
    Report(progress, 100);
  }
  burn_write_opts_free(writeOptions);
  burn_disc_free(disc);
  isoburn_sync_after_write(drive, nullptr, 0);
  isoburn_igopt_destroy(&imageOptions, 0);
  iso_image_unref(image);
  return result;
}

}  // namespace tavix::burn_engine
