#pragma once

#include <filesystem>

#include "platform/types.h"
#include "stream/avi_compressed_stream.h"
#include "stream/avi_file.h"
#include "stream/dib_bitmap.h"

// Saves pictures as an AVI file at a given frame rate, every frame a key frame. Frames
// of another size than the wanted one are skipped; any failure disables the writer.
class CAviSaveWriter {
 public:
  // -1 for width or height: take the size of the first frame. A taken file name gets a
  // numbered suffix when the file is made.
  CAviSaveWriter(std::filesystem::path fileName, int width = -1, int height = -1);
  CAviSaveWriter(const CAviSaveWriter&) = delete;
  CAviSaveWriter& operator=(const CAviSaveWriter&) = delete;
  virtual ~CAviSaveWriter();

  virtual bool AddFrame(const tavix::stream::DibBitmap& bitmap, float framesPerSecond);
  virtual bool IsEnabled() const;

  const std::filesystem::path& fileName() const { return m_FileName; }

 private:
  bool StartFile(const tavix::stream::PackedDib& dib, float framesPerSecond);

  std::filesystem::path m_FileName;
  int m_nWidth;
  int m_nHeight;
  tavix::stream::AviFile m_File;
  tavix::stream::AviStreamInfo m_StreamInfo;
  tavix::stream::AviCompressedStream m_Compressed;
  tavix::stream::AviCompressOptions m_Options;
  DWORD m_dwFrames = 0;
  bool m_bEnabled = true;
};
