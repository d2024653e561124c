/*
 * Converts each bitmap to a packed 32-bit DIB and passes it to AviCompressedStream, and the first
 * accepted frame creates the file at the caller's frame rate. A wanted size of -1 takes the first
 * frame's size. A frame of another size is skipped without disabling the writer. Any failure
 * clears m_bEnabled, after which every AddFrame returns false.
 */
#include "stream/avi_save_writer.h"

#include "stream/unique_file_path.h"

using namespace tavix::stream;

namespace {

// The stream rate is dwRate / kRateScale, so the frame rate is kept in hundredths of a frame per
// second.
constexpr DWORD kRateScale = 100;
constexpr DWORD kOptionsValid = 8;
// Preset compressor options; there is no compressor choice to offer at run time.
constexpr DWORD kSaveHandler = MakeFourCc("mpg4");

}  // namespace

CAviSaveWriter::CAviSaveWriter(std::filesystem::path fileName, int width, int height)
    : m_FileName(std::move(fileName)), m_nWidth(width), m_nHeight(height) {}

CAviSaveWriter::~CAviSaveWriter() {
  m_Compressed.finish();
  m_File.close();
}

bool CAviSaveWriter::IsEnabled() const { return m_bEnabled; }

bool CAviSaveWriter::AddFrame(const DibBitmap& bitmap, float framesPerSecond) {
  if (!m_bEnabled) return false;
  PackedDib dib;
  if (!BitmapToDib(bitmap, dib)) {
    m_bEnabled = false;
    return false;
  }
  // A size mismatch returns false but leaves the writer enabled.
  if ((m_nWidth != -1 && m_nWidth != dib.header.biWidth) || (m_nHeight != -1 && m_nHeight != dib.header.biHeight)) {
    return false;
  }
  // A failed start finishes the stream and deletes the partial file.
  if (m_dwFrames == 0 && !StartFile(dib, framesPerSecond)) {
    m_bEnabled = false;
    m_Compressed.finish();
    m_File.discard();
    return false;
  }
  // The stride is derived from the width at 32 bits, matching what the packed DIB holds.
  if (!m_Compressed.write(dib.bits, DibBitmap::DibStride(dib.header.biWidth, 32), 32)) {
    m_bEnabled = false;
    return false;
  }
  ++m_dwFrames;
  return true;
}

bool CAviSaveWriter::StartFile(const PackedDib& dib, float framesPerSecond) {
  m_nWidth = dib.header.biWidth;
  m_nHeight = dib.header.biHeight;
  m_FileName = UniqueFilePath(m_FileName);
  if (!m_File.create(m_FileName)) return false;

  // For example, 29.97 fps becomes a dwRate of 2997 over a scale of 100. A zero, negative or NaN
  // rate, a rate below 0.01 fps, or one that overflows 32 bits falls back to a dwRate of 1.
  const float rate = framesPerSecond > 0.0f ? framesPerSecond * static_cast<float>(kRateScale) : 0.0f;
  m_StreamInfo = {};
  m_StreamInfo.dwScale = kRateScale;
  m_StreamInfo.dwRate = rate >= 1.0f && rate < 4294967296.0f ? static_cast<DWORD>(rate) : 1;
  m_StreamInfo.dwSuggestedBufferSize = dib.header.biSizeImage;
  m_StreamInfo.frameWidth = dib.header.biWidth;
  m_StreamInfo.frameHeight = dib.header.biHeight;
  m_Options = {};
  // The lowercase handler works because open compares upper-cased codes. dwKeyFrameEvery stays 0,
  // so every frame becomes a key frame.
  m_Options.fccHandler = kSaveHandler;
  m_Options.dwFlags = kOptionsValid;
  return m_Compressed.open(m_File, m_StreamInfo, m_Options) && m_Compressed.setFormat(dib.header);
}
