#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/cgi_exchange.h"
#include "net/firmware_components.h"
#include "net/firmware_image.h"
#include "net/firmware_requests.h"
#include "platform/types.h"

inline constexpr unsigned kFirmwareUploadDone = 4048;
inline constexpr unsigned kFirmwareUploadFailed = 4077;

// How an upload reaches its window; every call comes from the upload's worker and must
// return at once (a window queues the work to its own thread).
class FirmwareUploadReport {
 public:
  virtual ~FirmwareUploadReport() = default;
  // Upgrade is disabled while the items go out.
  virtual void OnUpgradeDisable() = 0;
  virtual void SetProgress(int percent) = 0;
  // The upload has ended with message 4048 or 4077; the window shows it, then hides
  // the progress, enables Upgrade again and, when `endDialog`, closes. A stopped upload
  // ends without this call.
  virtual void Finished(unsigned messageId, bool endDialog) = 0;
};

// The device an upload goes to, the PC's own address for the "Host" lines, and the
// session's request path that carries the chunked pieces.
struct FirmwareDevice {
  std::string address;
  WORD port = 80;
  std::string sessionId;
  std::string host;
  tavix::net::CgiRequestSender send = nullptr;
};

enum class FirmwareTransport { Chunked, Streaming };

// One upload: chunked pieces through the shared request sender, or one streaming
// connection per item; with a keeper connection held open for the whole upload.
struct FirmwareUploadJob {
  FirmwareForm form = FirmwareForm::Image;
  FirmwareTransport transport = FirmwareTransport::Chunked;
  std::vector<FirmwareItem> items;
  std::uint64_t progressBase = 0;
  std::size_t pieceSize = 900;
  std::uint32_t keeperPauseMs = 0;   // after the keeper request
  std::uint32_t requestPauseMs = 0;  // after each streaming request text
  int writeTimeoutSeconds = 10;      // streaming writes
  int keeperReceiveBuffer = 0;       // SO_RCVBUF of the keeper; 0 leaves the system's
  bool disableEachItem = false;      // image uploads disable Upgrade at every record
  bool streamFailureEnds = false;    // a failed streaming item also closes the dialog
};

// (sent x 100 / base) in 64-bit arithmetic, at most 100; 100 for an empty base.
int FirmwareProgressPercent(std::uint64_t sent, std::uint64_t base);

// Runs the upload on the calling worker; a stop request ends it quietly at the next
// item or piece, or in the wait it is in. Returns 0.
DWORD RunFirmwareUpload(const FirmwareUploadJob& job, const FirmwareDevice& device, FirmwareUploadReport& report);

// The four uploads: recorder component folders before firmware "1070" (chunked) and
// from it (streaming), and K47R images from "1013" (streaming) and the other image
// devices (chunked).
FirmwareUploadJob UploadFirmwareFilesThread(FirmwareComponents components);
FirmwareUploadJob StreamFirmwareFilesThread(FirmwareComponents components);
FirmwareUploadJob StreamFirmwareImageThread(FirmwareImage image);
FirmwareUploadJob UploadFirmwareImageThread(FirmwareImage image);
