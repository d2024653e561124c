/*
 * Serialises a QImage into a 24-bit BMP in memory and writes it in one go. The file starts with a
 * 14-byte file header and a 40-byte info header, all little-endian. Rows follow bottom to top in
 * blue, green, red byte order, each padded to a multiple of 4 bytes. Converting to RGB32 first
 * lets every row be read as 32-bit QRgb values, whatever the source format.
 */
#include "bmp_writer.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tavix::skingen {
namespace {

void PutLe(std::vector<char>& out, std::uint32_t value, int bytes) {
  // Low byte first, taking as many bytes as the field's width.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteBmp24(const QImage& image, const std::filesystem::path& path) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const std::uint32_t width = rgb.width(), height = rgb.height();
  // Rounds a row up to 4 bytes: width 5 needs 15 bytes and gets a stride of 16.
  const std::uint32_t stride = (width * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = stride * height;
  constexpr std::uint32_t kHeaderBytes = 14 + 40;
  std::vector<char> out;
  out.reserve(kHeaderBytes + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  PutLe(out, kHeaderBytes + pixelBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, kHeaderBytes, 4);
  PutLe(out, 40, 4);
  PutLe(out, width, 4);
  PutLe(out, height, 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  // Compression 0 is uncompressed; the two zeros at the end mean no palette and all colours
  // important.
  PutLe(out, 0, 4);
  PutLe(out, pixelBytes, 4);
  PutLe(out, 2835, 4);  // 72 dpi
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // y-- > 0 visits height-1 down to 0 without unsigned wrap-around, giving the bottom-up order
  // that a positive height declares.
  for (std::uint32_t y = height; y-- > 0;) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(y)));
    for (std::uint32_t x = 0; x < width; ++x) {
      out.push_back(static_cast<char>(qBlue(line[x])));
      out.push_back(static_cast<char>(qGreen(line[x])));
      out.push_back(static_cast<char>(qRed(line[x])));
    }
    for (std::uint32_t pad = width * 3; pad < stride; ++pad) out.push_back(0);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Checked after the write, so a file that fails to open or to write both throw.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tavix::skingen
