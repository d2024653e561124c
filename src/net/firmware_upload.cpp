/*
 * Runs a firmware upload on the calling thread and builds the jobs for the four kinds of upload. A
 * keeper connection to the device is opened first and drained after each piece. Each item then
 * goes out either as CGI chunks through the device's send callback or over a streaming connection
 * of its own, and progress is measured against the job's base. A failure or a stop ends the run at
 * once, and only a failure is reported.
 */
#include "net/firmware_upload.h"

#include <sys/socket.h>

#include <algorithm>

#include "net/blocking_socket.h"
#include "net/device_address.h"
#include "platform/thread.h"

using tavix::net::FirmwareComponents;
using tavix::net::FirmwareImage;
using tavix::net::FirmwareTransport;
using tavix::net::FirmwareUploadJob;

namespace tavix::net {

namespace {

constexpr int kKeeperWriteTimeoutSeconds = 10;
constexpr WORD kChunkTimeoutSeconds = 15;
constexpr int kStreamReplyTimeoutSeconds = 15;
constexpr std::uint32_t kEndPauseMs = 1000;

enum class Step { Done, Failed, Stopped };

class Upload {
 public:
  Upload(const FirmwareUploadJob& job, const FirmwareDevice& device, FirmwareUploadReport& report)
      : job_(job), device_(device), report_(report) {}

  // Every path returns 0, so the outcome is reported only through `report_`.
  DWORD run() {
    switch (openKeeper()) {
      case Step::Stopped:
        return 0;
      case Step::Failed:
        report_.Finished(kFirmwareUploadFailed, false);
        return 0;
      case Step::Done:
        break;
    }
    // Component jobs disable the upgrade once, before the first item; image jobs disable it before
    // each item.
    if (!job_.disableEachItem) report_.OnUpgradeDisable();
    for (std::size_t i = 0; i < job_.items.size(); ++i) {
      if (tavix::platform::stopRequested()) return 0;
      if (job_.disableEachItem) report_.OnUpgradeDisable();
      const bool last = i + 1 == job_.items.size();
      const Step step = job_.transport == FirmwareTransport::Chunked ? sendChunked(job_.items[i], last)
                                                                     : sendStreamed(job_.items[i], last);
      if (step == Step::Stopped) return 0;
      if (step == Step::Failed) {
        // A chunked failure always ends the dialog, while a streamed failure ends it only when the
        // job sets streamFailureEnds.
        const bool endDialog = job_.transport == FirmwareTransport::Chunked || job_.streamFailureEnds;
        report_.Finished(kFirmwareUploadFailed, endDialog);
        if (endDialog) tavix::platform::sleepMs(kEndPauseMs);
        return 0;
      }
    }
    keeper_.Cleanup();
    // A base over itself is 100, so the bar fills even for an image, whose record headers count in
    // the base but are never sent.
    report_.SetProgress(FirmwareProgressPercent(job_.progressBase, job_.progressBase));
    report_.Finished(kFirmwareUploadDone, true);
    tavix::platform::sleepMs(kEndPauseMs);
    return 0;
  }

 private:
  // An error seen while a stop is requested counts as a stop, so no failure is reported for it.
  static Step failedOrStopped() { return tavix::platform::stopRequested() ? Step::Stopped : Step::Failed; }

  CSocketAddress deviceAddress() const { return DeviceSocketAddress(device_.address, device_.port); }

  Step openKeeper() {
    try {
      keeper_.Create(SOCK_STREAM);
      // The buffer is set before Connect because TCP fixes its window scale while connecting.
      if (job_.keeperReceiveBuffer > 0) {
        const int size = job_.keeperReceiveBuffer;
        setsockopt(keeper_.GetHandle(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
      }
      keeper_.Connect(deviceAddress(), kKeeperWriteTimeoutSeconds);
      const std::string request = FirmwareKeeperRequest(device_.sessionId, device_.host);
      keeper_.Write(request.data(), static_cast<int>(request.size()), kKeeperWriteTimeoutSeconds);
    } catch (const CBlockingSocketException&) {
      return failedOrStopped();
    }
    // A false return from sleepMs is treated as a stop request during the pause.
    if (job_.keeperPauseMs != 0 && !tavix::platform::sleepMs(job_.keeperPauseMs)) return Step::Stopped;
    return Step::Done;
  }

  // Whatever the device sends on the keeper is read and dropped, so it never fills up.
  void drainKeeper() {
    char sink[4096];
    // MSG_DONTWAIT keeps this from blocking. The loop ends when nothing is waiting, when the
    // device closes the keeper (0), or on an error.
    while (::recv(keeper_.GetHandle(), sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
  }

  void delivered(std::size_t bytes) {
    sent_ += bytes;
    // Progress moves once per piece; 650 of 2600 bytes gives 25.
    report_.SetProgress(FirmwareProgressPercent(sent_, job_.progressBase));
    drainKeeper();
  }

  Step sendChunked(const FirmwareItem& item, bool lastItem) {
    // With 1300-byte pieces, 3000 bytes go out as 1300, 1300 and 400. An empty item has 0 chunks
    // and sends nothing.
    const std::size_t chunks = FirmwarePieceCount(item.data.size(), job_.pieceSize);
    for (std::size_t n = 0, offset = 0; n < chunks; ++n) {
      if (tavix::platform::stopRequested()) return Step::Stopped;
      const std::size_t length = std::min(job_.pieceSize, item.data.size() - offset);
      const std::string target = FirmwareChunkTarget(job_.form, item, n, chunks, lastItem, device_.sessionId);
      CgiStatusRecord status;
      // A missing send callback counts as a failed send, and only a return value of 1 counts as
      // success.
      const int ok = device_.send ? device_.send(kCmdUpgradeFW, target.c_str(), static_cast<int>(target.size()),
                                                 item.data.data() + offset, static_cast<DWORD>(length), &status,
                                                 sizeof status, nullptr, 0, nullptr, kChunkTimeoutSeconds,
                                                 kChunkTimeoutSeconds, 0)
                                  : 0;
      if (ok != 1) return failedOrStopped();
      offset += length;
      delivered(length);
    }
    return Step::Done;
  }

  Step sendStreamed(const FirmwareItem& item, bool lastItem) {
    if (item.data.empty()) return Step::Done;
    const int timeout = job_.writeTimeoutSeconds;
    CBlockingSocket stream;
    try {
      stream.Create(SOCK_STREAM);
      stream.Connect(deviceAddress(), timeout);
      const std::string request =
          FirmwareStreamRequest(device_.sessionId, item.data.size(), item.streamType, lastItem, device_.host);
      stream.Write(request.data(), static_cast<int>(request.size()), timeout);
      // This pause comes after the head and before any payload byte; a stop during it ends the
      // item.
      if (!tavix::platform::sleepMs(job_.requestPauseMs)) return Step::Stopped;
      for (std::size_t offset = 0; offset < item.data.size();) {
        if (tavix::platform::stopRequested()) return Step::Stopped;
        const std::size_t length = std::min(job_.pieceSize, item.data.size() - offset);
        stream.Write(item.data.data() + offset, static_cast<int>(length), timeout);
        offset += length;
        delivered(length);
      }
      // The answer is not looked at; waiting for it lets the device take the item.
      char reply[512];
      stream.Receive(reply, sizeof reply, kStreamReplyTimeoutSeconds);
      stream.Close();
    } catch (const CBlockingSocketException&) {
      return failedOrStopped();
    }
    return Step::Done;
  }

  const FirmwareUploadJob& job_;
  const FirmwareDevice& device_;
  FirmwareUploadReport& report_;
  CBlockingSocket keeper_;
  std::uint64_t sent_ = 0;
};

// The base is the sum of the component sizes, so the pieces alone bring a finished upload to 100.
FirmwareUploadJob componentJob(FirmwareComponents components) {
  FirmwareUploadJob job;
  job.form = FirmwareForm::Components;
  job.progressBase = components.totalBytes;
  job.items = std::move(components.items);
  return job;
}

FirmwareUploadJob imageJob(FirmwareImage image) {
  FirmwareUploadJob job;
  job.form = FirmwareForm::Image;
  job.progressBase = image.fileSize;
  job.items = std::move(image.records);
  job.disableEachItem = true;
  return job;
}

}  // namespace

int FirmwareProgressPercent(std::uint64_t sent, std::uint64_t base) {
  if (base == 0 || sent >= base) return 100;
  // Here sent < base, so the result is 0-99. For any image within kFirmwareMaxImageBytes, sent *
  // 100 stays well inside 64 bits.
  return static_cast<int>(sent * 100 / base);
}

DWORD RunFirmwareUpload(const FirmwareUploadJob& job, const FirmwareDevice& device, FirmwareUploadReport& report) {
  // Upload holds references to the job, the device and the report, so all three must outlive this
  // call.
  return Upload(job, device, report).run();
}

}  // namespace tavix::net

FirmwareUploadJob UploadFirmwareFilesThread(FirmwareComponents components) {
  FirmwareUploadJob job = tavix::net::componentJob(std::move(components));
  job.transport = FirmwareTransport::Chunked;
  return job;
}

FirmwareUploadJob StreamFirmwareFilesThread(FirmwareComponents components) {
  FirmwareUploadJob job = tavix::net::componentJob(std::move(components));
  job.transport = FirmwareTransport::Streaming;
  // Component streaming sends 1300-byte pieces, waits 3 s after each request head, allows 40 s per
  // write, and shrinks the keeper's receive buffer to 2048 bytes.
  job.pieceSize = 1300;
  job.requestPauseMs = 3000;
  job.writeTimeoutSeconds = 40;
  job.keeperReceiveBuffer = 2048;
  job.streamFailureEnds = true;
  return job;
}

FirmwareUploadJob StreamFirmwareImageThread(FirmwareImage image) {
  FirmwareUploadJob job = tavix::net::imageJob(std::move(image));
  job.transport = FirmwareTransport::Streaming;
  job.pieceSize = 1300;
  // Image streaming also pauses 2 s after the keeper request, before the first item, and allows 10
  // s per write.
  job.keeperPauseMs = 2000;
  job.requestPauseMs = 2000;
  job.writeTimeoutSeconds = 10;
  return job;
}

FirmwareUploadJob UploadFirmwareImageThread(FirmwareImage image) {
  FirmwareUploadJob job = tavix::net::imageJob(std::move(image));
  job.transport = FirmwareTransport::Chunked;
  return job;
}
