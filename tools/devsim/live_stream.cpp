/*
 * Sends a live stream of frames to one client until the frame limit is reached, the session
 * disappears or a send fails. On every frame, serve looks up the session again, reads the events
 * from FaultPlan and the device controls, picks the picture size, and gets a JPEG from
 * PictureSource. It then builds the newer or older header as the session asks. A fault that
 * targets frame N changes what is sent for that frame, or from it on, and the loop then paces
 * itself to the configured rate.
 */
#include "live_stream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "device_controls.h"
#include "frame_header.h"
#include "garbage_flood.h"
#include "jpeg_encoder.h"
#include "photo_picture.h"
#include "picture_size.h"
#include "socket_io.h"
#include "test_pattern.h"

namespace tavix::devsim {
namespace {

using Clock = std::chrono::steady_clock;

// Pictures cycled when frames go out as fast as the client reads them, so encoding does
// not limit the rate.
constexpr long kPictureCycle = 25;
// A JPEG must fit the length field of the newer header and the client's frame slot.
constexpr std::size_t kNewHeaderJpegLimit = 0xFFFF - 64;
// This applies to older headers, whose 32-bit length field has no such tight limit.
constexpr std::size_t kOldHeaderJpegLimit = 100000;
// The largest value the newer 16-bit length field can hold.
constexpr std::uint16_t kHostileNewLength = 0xFFFF;
// The largest positive signed 32-bit value, for the older 32-bit field.
constexpr std::uint32_t kHostileOldLength = 0x7FFFFFFF;
// Bytes between frames; they end with an end-of-picture marker, after which a client
// that discards up to that marker finds the next frame.
constexpr unsigned char kGarbage[] = {0x47, 0x41, 0x52, 0x42, 0x00, 0x13, 0x37, 0xFF, 0x00, 0xFE,
                                      0x7F, 0x80, 0xFF, 0xD8, 0x12, 0x34, 0xAA, 0x55, 0xFF, 0xD9};

struct DeviceClock {
  DeviceTime time;
  std::string text;  // "hh:mm:ss", drawn into the picture
};

// std::tm counts years from 1900 and months from 0, hence the offsets.
DeviceClock readClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DeviceClock clock;
  clock.time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  clock.text = text;
  return clock;
}

// 3 becomes "03". Numbers of 10 or more are unchanged.
std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Renders pictures, either the test pattern or the photo scene, and encodes them to fit a byte
// limit. When cycling, it keeps one set of pictures for each size and channel.
class PictureSource {
 public:
  PictureSource(int quality, bool cycle, bool photo) : quality_(quality), cycle_(cycle), photo_(photo) {}

  std::string picture(PictureSize size, long frame, int channel, const std::string& clock, std::size_t limit) {
    // Without cycling, each frame is rendered and encoded on its own, so the clock text is
    // current.
    if (!cycle_) return encodeFitting(render(size, frame, channel, clock), size, limit);
    // The size is packed as width * 10000 + height: 704x480 becomes 7040480. The channel completes
    // the key.
    auto key = std::make_pair(size.width * 10000 + size.height, channel);
    auto& pictures = cycles_[key];
    // A cycle is built once, so its pictures keep the clock text and limit from the moment they
    // were built.
    if (pictures.empty()) {
      for (long i = 0; i < kPictureCycle; ++i) {
        pictures.push_back(encodeFitting(render(size, i, channel, clock), size, limit));
      }
    }
    // Frame 27 reuses picture 2.
    return pictures[static_cast<std::size_t>(frame % kPictureCycle)];
  }

  // An all-black picture of the same size, used for no-picture frames.
  std::string blank(PictureSize size, std::size_t limit) {
    std::vector<unsigned char> black(static_cast<std::size_t>(size.width) * size.height * 3, 0);
    return encodeFitting(black, size, limit);
  }

 private:
  std::vector<unsigned char> render(PictureSize size, long frame, int channel, const std::string& clock) {
    if (!photo_) return renderTestPattern(size.width, size.height, frame, channel, clock);
    // The still scene is rendered once per size; a frame only adds the car and the grain.
    auto& scene = scenes_[{size.width, size.height}];
    if (!scene) scene = std::make_unique<PhotoPicture>(size.width, size.height);
    return scene->frame(frame);
  }

  // Quality drops by 10 until the JPEG fits. From 85 it tries 85, 75, … 5, then 1, and returns the
  // result at 1 even if it is still too large.
  std::string encodeFitting(const std::vector<unsigned char>& rgb, PictureSize size, std::size_t limit) {
    for (int quality = quality_;; quality -= 10) {
      auto jpeg = encoder_.encode(rgb, size.width, size.height, std::max(quality, 1));
      if (jpeg.size() <= limit || quality <= 1) return jpeg;
    }
  }

  int quality_;
  bool cycle_;
  bool photo_;
  JpegEncoder encoder_;
  std::map<std::pair<int, int>, std::unique_ptr<PhotoPicture>> scenes_;
  std::map<std::pair<int, int>, std::vector<std::string>> cycles_;
};

// Cuts of the split fault: every `pieceSize` bytes, or with a seed at random places
// that carry on from frame to frame.
class HeaderCuts {
 public:
  // Without a seed the generator is seeded with 0, but it is never used.
  HeaderCuts(std::size_t pieceSize, std::optional<int> seed)
      : pieceSize_(pieceSize), random_(seed ? static_cast<std::uint32_t>(*seed) : 0u), seeded_(seed.has_value()) {}

  // Unseeded, the header goes in equal pieces. Seeded, each piece is 1 to pieceSize bytes long and
  // is followed by a 5 ms pause. The generator's state carries on across frames, so the cut points
  // differ from frame to frame.
  bool send(int fd, std::string_view header) {
    if (!seeded_) return sendInPieces(fd, header, pieceSize_);
    std::uniform_int_distribution<std::size_t> size(1, pieceSize_);
    while (!header.empty()) {
      const std::size_t piece = std::min(size(random_), header.size());
      if (!sendInPieces(fd, header.substr(0, piece), piece)) return false;
      header.remove_prefix(piece);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

 private:
  std::size_t pieceSize_;
  std::mt19937 random_;
  bool seeded_;
};

// The picture marked as a lossless JPEG, a process the client's decoder does not
// support: it starts and ends as the device's pictures do, but cannot be decoded.
std::string undecodable(std::string jpeg) {
  // Changes the first baseline start-of-frame marker (FF C0) into the lossless one (FF C3). A JPEG
  // without FF C0 is returned unchanged.
  const auto frame = jpeg.find("\xFF\xC0");
  if (frame != std::string::npos) jpeg[frame + 1] = '\xC3';
  return jpeg;
}

// The header is sent in cuts, and the picture in two halves with a 5 ms pause between them.
bool sendSplitFrame(int fd, const std::string& header, const std::string& jpeg, HeaderCuts& cuts) {
  if (!cuts.send(fd, header)) return false;
  auto half = jpeg.size() / 2;
  if (!sendAll(fd, std::string_view(jpeg).substr(0, half))) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return sendAll(fd, std::string_view(jpeg).substr(half));
}

}  // namespace

LiveStream::LiveStream(const Options& options, SessionTable& sessions, FaultPlan& faults)
    : options_(options), sessions_(sessions), faults_(faults) {}

// A frameLimit of 0 means no limit.
void LiveStream::serve(int fd, const Session& session, const Fault& fault) {
  PictureSource pictures(options_.quality, options_.fps == 0, options_.photoPicture);
  const bool lengthCountsHeader = options_.model->family == Family::P20T;
  const auto start = Clock::now();
  auto next = start;
  HeaderCuts cuts(static_cast<std::size_t>(options_.splitSize), options_.splitSeed);
  for (long sent = 0; options_.frameLimit == 0 || sent < options_.frameLimit; ++sent) {
    // The session is looked up on every frame, so a change of channel or resolution applies from
    // the next frame, and a removed session ends the stream.
    auto current = sessions_.find(session.id);
    if (!current) return;
    // Frames are numbered from 1 to match the fault argument: stall@3 sends frames 1 and 2 and
    // then holds the connection.
    const long number = sent + 1;
    auto faultHere = [&](FaultMode mode) { return fault.mode == mode && number == fault.argument; };
    if (faultHere(FaultMode::Stall)) {
      holdUntilPeerCloses(fd, options_.stallMs);
      return;
    }
    if (faultHere(FaultMode::Flood)) {
      floodGarbage(fd, options_.stallMs);
      return;
    }

    // The events are read on every frame, so a change to the control file shows in the next
    // header.
    StreamEvents events = faults_.events();
    deviceControls().applyTo(events, options_.model->family);
    PictureSize size = pictureSize(options_.model->family, options_.videoMode, current->resolution);
    // A configured picture width replaces the size that the model and the resolution give.
    if (options_.pictureWidth > 0) {
      size.width = options_.pictureWidth;
      size.height = options_.pictureHeight;
    }
    DeviceClock clock = readClock();
    std::size_t limit = current->newHeader ? kNewHeaderJpegLimit : kOldHeaderJpegLimit;
    // With every = 4, frames 4, 8, 12 and so on carry a blank picture and the no-picture bit.
    bool noPicture = events.noPictureEvery > 0 && number % events.noPictureEvery == 0;
    std::string jpeg = noPicture ? pictures.blank(size, limit)
                                 : pictures.picture(size, sent, current->channel, clock.text, limit);
    // Unlike the other frame faults, this one applies to frame N and to every frame after it.
    if (fault.mode == FaultMode::Undecodable && number >= fault.argument) jpeg = undecodable(std::move(jpeg));

    FrameFields fields;
    fields.jpegLength = static_cast<std::uint32_t>(jpeg.size());
    fields.channel = current->channel;
    fields.shownChannel = current->channel;
    fields.title = options_.title.empty() ? "CAM" + twoDigits(current->channel) : options_.title;
    const auto sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Either the frame number, or the elapsed time in 5 ms units: 1234 ms gives 246.
    fields.timeStamp = static_cast<std::uint32_t>(options_.numberedStamps ? number : sinceStart / kTimeStampUnitMs);
    fields.deviceTime = clock.time;
    fields.narrow = size.narrow;
    fields.noPicture = noPicture;
    fields.backupNotice = events.backupNotice;
    fields.alarm = events.alarm;
    fields.motion = events.motion;
    fields.videoLoss = events.videoLoss;
    fields.retrState = events.retrState;
    fields.cameraState = events.cameraState;
    // Only the header's length field is changed. The JPEG that follows keeps its real size.
    if (faultHere(FaultMode::HostileLength) || faultHere(FaultMode::HostileTrickle)) {
      fields.jpegLength = current->newHeader ? kHostileNewLength : kHostileOldLength;
    }
    std::string header = current->newHeader ? newFrameHeader(fields, lengthCountsHeader) : oldFrameHeader(fields);

    // The garbage goes before frame N, and the frame itself is then sent normally.
    if (faultHere(FaultMode::Garbage) &&
        !sendAll(fd, std::string_view(reinterpret_cast<const char*>(kGarbage), sizeof kGarbage))) {
      return;
    }
    if (faultHere(FaultMode::HostileTrickle)) {
      if (sendAll(fd, header)) floodGarbage(fd, options_.stallMs);
      return;
    }
    if (faultHere(FaultMode::StallInFrame)) {
      if (sendAll(fd, header + jpeg.substr(0, jpeg.size() / 2))) holdUntilPeerCloses(fd, options_.stallMs);
      return;
    }
    if (faultHere(FaultMode::CutFrame)) {
      // Half the picture is sent, and serve returns without holding the connection.
      sendAll(fd, header + jpeg.substr(0, jpeg.size() / 2));
      return;
    }
    // Split applies to every frame, not only to frame N.
    bool ok = fault.mode == FaultMode::Split
                  ? sendSplitFrame(fd, header, jpeg, cuts)
                  : sendAll(fd, header + jpeg);
    if (!ok) return;

    // The deadline advances from the start by a fixed step, so slow sends do not add up to drift.
    // At 30 fps each step is 33333 µs, and a frame that is late sends the next one at once.
    if (options_.fps > 0) {
      next += std::chrono::microseconds(1000000 / options_.fps);
      std::this_thread::sleep_until(next);
    }
  }
}

}  // namespace tavix::devsim
