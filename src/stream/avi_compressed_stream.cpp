/*
 * Turns bottom-up 24- or 32-bit BGR pictures into YUV 4:2:0 frames, feeds them to an MPEG-4 Part 2
 * encoder reached through Mpeg4EncoderLibrary, and writes each packet it returns as one frame of
 * an AviFile stream. Calls must go open, then setFormat, then write any number of times, then
 * finish. open creates the stream and the Encoder state, and setFormat loads the library and opens
 * the codec. write converts and sends one picture and drains the ready packets, and finish flushes
 * the rest. The Encoder struct holds the library handles that every step shares and frees them
 * when it is destroyed.
 */
#include "stream/avi_compressed_stream.h"

#include <algorithm>
#include <cctype>

#include "stream/mpeg4_encoder_library.h"

namespace tavix::stream {
namespace {

// Keeps the picture quality fixed instead of aiming at a bit rate.
constexpr int kQuantiser = 3;

// Upper-cases each of the four bytes on its own, so "mpg4" and "MPG4" both compare equal to
// kMpeg4Handler.
DWORD upperFourCc(DWORD code) {
  DWORD out = 0;
  for (int i = 0; i < 4; ++i) {
    out |= DWORD(std::toupper(static_cast<int>(code >> (8 * i) & 0xFF))) << (8 * i);
  }
  return out;
}

// Uses integer BT.601 weights scaled by 256, where +128 rounds before the shift and +16 lifts the
// value into studio range. For example, white gives ((220 × 255 + 128) >> 8) + 16 = 219 + 16 =
// 235.
BYTE lumaOf(int b, int g, int r) { return static_cast<BYTE>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
// For any grey the weights cancel, so the result is exactly 128.
BYTE blueDifferenceOf(int b, int g, int r) {
  return static_cast<BYTE>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
BYTE redDifferenceOf(int b, int g, int r) {
  return static_cast<BYTE>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

// BT.601 studio-range 4:2:0 from bottom-up BGR rows; chroma from each 2 × 2 block's mean.
void fillYuv420(AVFrame* frame, std::span<const BYTE> pixels, std::size_t stride, int bytesPerPixel) {
  const int w = frame->width;
  const int h = frame->height;
  // Maps top-down row y to buffer row h - 1 - y, because the buffer's first row is the picture's
  // bottom line.
  const auto pixel = [&](int x, int y) { return pixels.data() + (h - 1 - y) * stride + x * bytesPerPixel; };
  for (int y = 0; y < h; ++y) {
    BYTE* luma = frame->data[0] + y * frame->linesize[0];
    for (int x = 0; x < w; ++x) {
      const BYTE* p = pixel(x, y);
      luma[x] = lumaOf(p[0], p[1], p[2]);
    }
  }
  // Each chroma plane has ceil(w/2) × ceil(h/2) samples, so for h = 5 there are 3 rows and the
  // last one covers a single luma row.
  for (int y = 0; y < (h + 1) / 2; ++y) {
    BYTE* cb = frame->data[1] + y * frame->linesize[1];
    BYTE* cr = frame->data[2] + y * frame->linesize[2];
    for (int x = 0; x < (w + 1) / 2; ++x) {
      int sum[3] = {0, 0, 0};
      int n = 0;
      // At the right or bottom edge of an odd size the 2 × 2 block is clipped, and n counts only
      // the pixels actually summed (1, 2 or 4), so the mean divides by the real count.
      for (int dy = 0; dy < 2 && 2 * y + dy < h; ++dy) {
        for (int dx = 0; dx < 2 && 2 * x + dx < w; ++dx, ++n) {
          const BYTE* p = pixel(2 * x + dx, 2 * y + dy);
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
      }
      cb[x] = blueDifferenceOf(sum[0] / n, sum[1] / n, sum[2] / n);
      cr[x] = redDifferenceOf(sum[0] / n, sum[1] / n, sum[2] / n);
    }
  }
}

}  // namespace

// lib stays null until setFormat loads the library, so a stream that was only opened owns no
// encoder objects.
struct AviCompressedStream::Encoder {
  // Returns early when the library was never loaded, because the context, frame and packet are
  // then still null.
  ~Encoder() {
    if (lib == nullptr) return;
    lib->packetFree(&packet);
    lib->frameFree(&frame);
    lib->freeContext(&context);
  }

  // Hands every packet the encoder has ready to the file.
  bool drain() {
    // EAGAIN means the encoder wants more input and EOF means the flush is done, so both count as
    // success. Every other packet goes to the file with its key-frame flag.
    for (;;) {
      const int result = lib->receivePacket(context, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) return false;
      const bool ok = file->writeFrame({packet->data, static_cast<std::size_t>(packet->size)},
                                       (packet->flags & AV_PKT_FLAG_KEY) != 0);
      // Unrefs before checking the write result, so the packet is emptied for reuse even when the
      // write failed.
      lib->packetUnref(packet);
      if (!ok) return false;
    }
  }

  const Mpeg4EncoderLibrary* lib = nullptr;
  AviFile* file = nullptr;
  AviStreamInfo info;
  AviCompressOptions options;
  AVCodecContext* context = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // Holds the presentation time in time_base units, one step per picture.
  std::int64_t nextPts = 0;
  bool finished = false;
};

AviCompressedStream::AviCompressedStream() = default;

AviCompressedStream::~AviCompressedStream() = default;

bool AviCompressedStream::open(AviFile& file, const AviStreamInfo& info, const AviCompressOptions& options) {
  // Refuses a second open, and any handler other than "MPG4" in either letter case.
  if (encoder_ || upperFourCc(options.fccHandler) != kMpeg4Handler) return false;
  AviStreamInfo written = info;
  // The file marks the stream "FMP4" while the options keep the handler that selected the
  // compressor.
  written.fccHandler = kMpeg4FileCodec;
  if (!file.createStream(written)) return false;
  encoder_ = std::make_unique<Encoder>();
  encoder_->file = &file;
  encoder_->info = written;
  encoder_->options = options;
  return true;
}

bool AviCompressedStream::setFormat(const BitmapInfoHeader& input) {
  // Can run only once after open, since a non-null context means the encoder has already started.
  // A negative (top-down) height is refused.
  if (!encoder_ || encoder_->context != nullptr) return false;
  if (input.biWidth <= 0 || input.biHeight <= 0 || (input.biBitCount != 24 && input.biBitCount != 32)) return false;
  Encoder& e = *encoder_;
  e.lib = LoadMpeg4EncoderLibrary();
  if (e.lib == nullptr) return false;
  const AVCodec* codec = e.lib->findEncoder(AV_CODEC_ID_MPEG4);
  if (codec == nullptr) return false;
  e.context = e.lib->allocContext(codec);
  e.frame = e.lib->frameAlloc();
  e.packet = e.lib->packetAlloc();
  if (e.context == nullptr || e.frame == nullptr || e.packet == nullptr) return false;

  AVRational timeBase{};
  // The encoder keeps its clock in 16 bits.
  e.lib->reduce(&timeBase.num, &timeBase.den, std::max<DWORD>(e.info.dwScale, 1), std::max<DWORD>(e.info.dwRate, 1),
            65535);
  e.context->width = input.biWidth;
  e.context->height = input.biHeight;
  e.context->pix_fmt = AV_PIX_FMT_YUV420P;
  e.context->time_base = timeBase;
  e.context->framerate = av_inv_q(timeBase);
  // Clamps gop_size to 600. A dwKeyFrameEvery of 0 gives gop_size 0, which makes every frame
  // intra-coded.
  e.context->gop_size = static_cast<int>(std::min<DWORD>(e.options.dwKeyFrameEvery, 600));
  // Without B-frames the encoder does not reorder frames, so packets come out in the order the
  // pictures went in.
  e.context->max_b_frames = 0;
  e.context->thread_count = 1;
  e.context->codec_tag = kMpeg4FileCodec;
  // The QSCALE flag together with global_quality pins the quantiser to kQuantiser instead of using
  // rate control.
  e.context->flags |= AV_CODEC_FLAG_QSCALE;
  e.context->global_quality = FF_QP2LAMBDA * kQuantiser;
  if (e.lib->open(e.context, codec, nullptr) < 0) return false;

  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = input.biWidth;
  e.frame->height = input.biHeight;
  // Allocates the three planes for the format and size set just above.
  if (e.lib->frameGetBuffer(e.frame, 0) < 0) return false;

  // Describes the compressed data, not the input. For example, 640 × 480 gives a biSizeImage of
  // 640 × 480 × 3 = 921600.
  BitmapInfoHeader compressed;
  compressed.biWidth = input.biWidth;
  compressed.biHeight = input.biHeight;
  compressed.biBitCount = 24;
  compressed.biCompression = kMpeg4FileCodec;
  compressed.biSizeImage = static_cast<DWORD>(input.biWidth) * static_cast<DWORD>(input.biHeight) * 3;
  return e.file->setFormat(compressed);
}

bool AviCompressedStream::write(std::span<const BYTE> pixels, std::size_t stride, WORD bitsPerPixel) {
  if (!encoder_ || encoder_->context == nullptr || encoder_->finished) return false;
  Encoder& e = *encoder_;
  const int bytesPerPixel = bitsPerPixel / 8;
  const auto width = static_cast<std::size_t>(e.context->width);
  const auto height = static_cast<std::size_t>(e.context->height);
  // The stride must hold one row, and the buffer must cover height - 1 full strides plus one last
  // row. For example, width 10 at 24 bits with stride 32 and height 4 needs 3 × 32 + 30 = 126
  // bytes.
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || stride < width * bytesPerPixel ||
      pixels.size() < (height - 1) * stride + width * bytesPerPixel) {
    return false;
  }
  // The encoder may still reference the buffer from the previous frame, so it is made writable
  // before being overwritten.
  if (e.lib->frameMakeWritable(e.frame) < 0) return false;
  fillYuv420(e.frame, pixels, stride, bytesPerPixel);
  e.frame->pts = e.nextPts++;
  return e.lib->sendFrame(e.context, e.frame) >= 0 && e.drain();
}

bool AviCompressedStream::finish() {
  // Returns true when there is nothing to flush: the stream was never opened, never started or
  // already finished. Repeated calls are therefore harmless.
  if (!encoder_ || encoder_->context == nullptr || encoder_->finished) return true;
  encoder_->finished = true;
  // A null frame asks the encoder to flush, and drain then stops at EOF.
  return encoder_->lib->sendFrame(encoder_->context, nullptr) >= 0 && encoder_->drain();
}

}  // namespace tavix::stream
