/*
 * Turns the disc writer's phase callbacks into progress-bar codes: HandOverCdProgress maps each
 * phase to zero, one or two writes, and WriteCdProgressCallback passes WriteProgress in as the
 * sink.
 */
#include "sysdlg/disc/write_cd_progress.h"

#include "sysdlg/sheet/progress_status.h"

namespace tavix::sysdlg {

void HandOverCdProgress(int phase, int value, const std::function<void(int, int)>& write) {
  switch (phase) {
    case 0:
      write(PROGRESS_SHOW, 0);
      write(PROGRESS_RANGE, 100);
      break;
    case 1:
      write(PROGRESS_POS, value);
      break;
    case 2:
      write(PROGRESS_HIDE, 0);
      break;
    default:
      break;
  }
}

void WriteCdProgressCallback(int phase, int value) {
  HandOverCdProgress(phase, value, [](int code, int v) { WriteProgress(code, v); });
}

}  // namespace tavix::sysdlg
