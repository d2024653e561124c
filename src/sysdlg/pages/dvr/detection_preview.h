#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "platform/types.h"
#include "sysdlg/pages/dvr/area_picture.h"

struct KernelObject;

namespace tavix::sysdlg {

// DetectionPreviewThread and the clean picture it keeps: once started, it asks the video drawing
// for one picture at a time through the shared state's hand-off, reduces it and keeps it. It
// touches no widget: after each picture it calls `arrived` (which queues a repaint).
class DetectionPreview {
 public:
  DetectionPreview(KernelObject& app, std::function<void()> arrived);
  ~DetectionPreview();
  DetectionPreview(const DetectionPreview&) = delete;
  DetectionPreview& operator=(const DetectionPreview&) = delete;

  // Serves the hand-off from now on; a count left by an earlier request is taken first. False
  // when the thread could not be started.
  bool Start();
  // Ends the thread and withdraws its request; it returns once the thread has ended.
  void Stop();
  // A copy of the clean picture, nothing before the first one arrived.
  std::optional<PreviewPicture> picture() const;

 private:
  DWORD Run(const HANDLE& ready);

  KernelObject& app_;
  std::function<void()> arrived_;
  HANDLE thread_;
  mutable std::mutex lock_;
  std::optional<PreviewPicture> picture_;
};

}  // namespace tavix::sysdlg
