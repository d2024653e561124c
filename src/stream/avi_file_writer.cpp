/*
 * Sends every append through a table of member pointers indexed by m_State: kClosed fails,
 * kNotStarted starts the file with the picture as its first frame, and kWriting compresses one
 * more frame. AppendBitmap and AppendRaw both build a Picture and differ only in how Start is
 * given the image size. If starting fails, the writer closes, deletes the partial file and shows a
 * message box. After any close, whether from a failed write or destruction, every later append
 * fails.
 */
#include "stream/avi_file_writer.h"

#include <string_view>

#include "platform/message_box.h"
#include "res/string_table.h"
#include "stream/unique_file_path.h"

using tavix::stream::kAviAppendFailed;
using tavix::stream::kAviAppendOk;

using namespace tavix::stream;

namespace {

constexpr unsigned kRenderErrorText = 4025;  // "Error Occured While Rendering the Movie"
constexpr DWORD kKeyFrameEvery = 15;
constexpr DWORD kOptionFlags = 12;  // key frames, valid

// With no space the whole text is kept, since find returns npos and substr then takes everything.
std::string_view firstWord(std::string_view text) { return text.substr(0, text.find(' ')); }

}  // namespace

// The entries' order follows the State values kClosed = 0, kNotStarted = 1 and kWriting = 2.
const std::array<CAviFileWriter::Operation, 3> CAviFileWriter::kAppendBitmap{
    &CAviFileWriter::Fail, &CAviFileWriter::StartBitmap, &CAviFileWriter::WriteFrame};
const std::array<CAviFileWriter::Operation, 3> CAviFileWriter::kAppendRaw{
    &CAviFileWriter::Fail, &CAviFileWriter::StartRaw, &CAviFileWriter::WriteFrame};

CAviFileWriter::CAviFileWriter(std::filesystem::path fileName) : m_FileName(std::move(fileName)) {}

CAviFileWriter::~CAviFileWriter() { Close(); }

LONG CAviFileWriter::AppendBitmap(const DibBitmap& bitmap) {
  // An invalid bitmap fails without changing the state, so a later valid one can still start the
  // file.
  if (!bitmap.isValid()) return Fail({});
  return Append(kAppendBitmap, {bitmap.width, bitmap.height, bitmap.bitsPerPixel, bitmap.bits, bitmap.stride()});
}

LONG CAviFileWriter::AppendRaw(int width, int height, std::span<const BYTE> pixels, int bitsPerPixel) {
  // Sides are capped at kMaxAviFrameSide because the stream header stores them in 16 bits.
  if (width <= 0 || height <= 0 || width > kMaxAviFrameSide || height > kMaxAviFrameSide ||
      (bitsPerPixel != 24 && bitsPerPixel != 32)) {
    return Fail({});
  }
  // Raw rows are tightly packed, so 10 pixels at 24 bits make a 30-byte row.
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel / 8);
  if (pixels.size() < stride * static_cast<std::size_t>(height)) return Fail({});
  return Append(kAppendRaw, {width, height, static_cast<WORD>(bitsPerPixel), pixels, stride});
}

LONG CAviFileWriter::Append(const std::array<Operation, 3>& operations, const Picture& picture) {
  return (this->*operations[m_State])(picture);
}

LONG CAviFileWriter::Fail(const Picture&) { return kAviAppendFailed; }

LONG CAviFileWriter::StartBitmap(const Picture& picture) {
  // A bitmap's image size includes its row padding (stride × height), while a raw picture's is
  // width × height × bytes.
  return Start(picture, static_cast<DWORD>(picture.stride * static_cast<std::size_t>(picture.height)));
}

LONG CAviFileWriter::StartRaw(const Picture& picture) {
  return Start(picture, static_cast<DWORD>(picture.width) * static_cast<DWORD>(picture.height) *
                            picture.bitsPerPixel / 8);
}

LONG CAviFileWriter::Start(const Picture& picture, DWORD imageSize) {
  m_Header = {};
  m_Header.biWidth = picture.width;
  m_Header.biHeight = picture.height;
  m_Header.biBitCount = picture.bitsPerPixel;
  m_Header.biSizeImage = imageSize;

  AviStreamInfo info;
  info.fccHandler = kMpeg4Handler;
  info.dwScale = 1;
  info.dwRate = 1;
  // dwScale = dwRate = 1 gives one frame per second, and the suggested buffer allows 4 bytes per
  // pixel.
  info.dwSuggestedBufferSize = static_cast<DWORD>(picture.width) * static_cast<DWORD>(picture.height) * 4;
  info.dwQuality = -1;
  info.frameWidth = picture.width;
  info.frameHeight = picture.height;
  info.name = "Video Stream";
  AviCompressOptions options;
  options.fccHandler = kMpeg4Handler;
  options.dwKeyFrameEvery = kKeyFrameEvery;
  options.dwFlags = kOptionFlags;

  // The name is made unique first because create refuses a name that already exists.
  m_FileName = UniqueFilePath(m_FileName);
  if (m_File.create(m_FileName) && m_Compressed.open(m_File, info, options) && m_Compressed.setFormat(m_Header)) {
    m_State = kWriting;
    // Any result other than success falls through to the cleanup below.
    const LONG result = WriteFrame(picture);
    if (result == kAviAppendOk) return result;
  }
  // After Close leaves the state at kClosed, discard deletes the partial file.
  Close();
  m_File.discard();
  tavix::platform::showMessageBox(firstWord(tavix::res::LoadStringText(kRenderErrorText)));
  return kAviAppendFailed;
}

LONG CAviFileWriter::WriteFrame(const Picture& picture) {
  // The stream's format is fixed by the first picture; a picture of another size is
  // refused and the file goes on.
  if (picture.width != m_Header.biWidth || picture.height != m_Header.biHeight) return kAviAppendFailed;
  if (!m_Compressed.write(picture.pixels, picture.stride, picture.bitsPerPixel)) {
    // A file that failed a write is finished as it stands rather than left with a gap.
    Close();
    return kAviAppendFailed;
  }
  ++m_dwFrames;
  return kAviAppendOk;
}

void CAviFileWriter::Close() {
  // The state is set first so that any append after this fails. finish and close both tolerate
  // repeated calls, and their results are ignored.
  m_State = kClosed;
  m_Compressed.finish();
  m_File.close();
}
