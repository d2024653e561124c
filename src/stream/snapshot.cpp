#include "stream/snapshot.h"

#include <turbojpeg.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "net/byte_helpers.h"
#include "platform/local_time.h"

namespace {

constexpr int kSnapshotQuality = 75;
constexpr int kSnapshotMaxNameSuffix = 9999;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Creates the first free name of base + ext, base_1 + ext, ...; never opens an
// existing file.
File CreateNewFile(const std::string& base, const char* ext, std::string* path) {
  for (int n = 0; n <= kSnapshotMaxNameSuffix; ++n) {
    *path = n == 0 ? base + ext : base + "_" + std::to_string(n) + ext;
    if (File f{std::fopen(path->c_str(), "wbx")}) return f;
    // Not taken, yet not creatable: the folder is unusable. A name that is taken is never
    // opened, so whatever holds it (a pipe too) cannot hold the snapshot.
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

bool WriteAll(std::FILE* f, const void* data, std::size_t size) { return std::fwrite(data, 1, size, f) == size; }

void PutU16(std::vector<BYTE>& out, unsigned v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
void PutU32(std::vector<BYTE>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// The 14-byte file header and the 40-byte information header of a 24-bit bitmap.
std::vector<BYTE> BitmapHeaders(int width, int height, std::size_t stride) {
  std::vector<BYTE> h;
  h.push_back('B');
  h.push_back('M');
  PutU32(h, static_cast<std::uint32_t>(54 + stride * static_cast<std::size_t>(height)));
  PutU16(h, 0);
  PutU16(h, 0);
  PutU32(h, 54);
  PutU32(h, 40);
  PutU32(h, static_cast<std::uint32_t>(width));
  PutU32(h, static_cast<std::uint32_t>(height));
  PutU16(h, 1);
  PutU16(h, 24);
  for (int i = 0; i < 6; ++i) PutU32(h, 0);  // compression, image size, resolutions, colours
  return h;
}

bool WriteBitmap(std::FILE* f, const BYTE* picture, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  const std::size_t stride = (row + 3) & ~std::size_t{3};
  const std::vector<BYTE> headers = BitmapHeaders(width, height, stride);
  if (!WriteAll(f, headers.data(), headers.size())) return false;
  const BYTE padding[3] = {};
  for (int y = 0; y < height; ++y) {
    if (!WriteAll(f, picture + row * static_cast<std::size_t>(y), row)) return false;
    if (!WriteAll(f, padding, stride - row)) return false;
  }
  return true;
}

bool WriteJpeg(std::FILE* f, const BYTE* picture, int width, int height) {
  tjhandle handle = tjInitCompress();
  if (!handle) return false;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const bool encoded = tjCompress2(handle, picture, width, width * 3, height, TJPF_BGR, &jpeg, &size, TJSAMP_420,
                                   kSnapshotQuality, TJFLAG_BOTTOMUP) == 0;
  const bool written = encoded && WriteAll(f, jpeg, size);
  tjFree(jpeg);
  tjDestroy(handle);
  return written;
}

}  // namespace

namespace tavix::stream {

std::string SnapshotBaseName(const SYSTEMTIME& t) {
  return FormatTwoDigits(t.wYear) + FormatTwoDigits(t.wMonth) + FormatTwoDigits(t.wDay) + "T" +
         FormatTwoDigits(t.wHour) + FormatTwoDigits(t.wMinute) + FormatTwoDigits(t.wSecond);
}

int SaveSnapshotAt(std::string& folder, const BYTE* picture, int width, int height, int jpeg,
                   const SYSTEMTIME& localTime) {
  if (!picture || width <= 0 || height <= 0 || folder.empty()) return 0;
  if (folder.back() != '/') folder += '/';
  std::string path;
  File file = CreateNewFile(folder + SnapshotBaseName(localTime), jpeg ? ".jpg" : ".bmp", &path);
  if (!file) return 0;
  const bool written = jpeg ? WriteJpeg(file.get(), picture, width, height) : WriteBitmap(file.get(), picture, width, height);
  const bool closed = std::fclose(file.release()) == 0;
  if (written && closed) return 1;
  std::remove(path.c_str());  // our own half-written file, never an older one
  return 0;
}

}  // namespace tavix::stream

int SaveSnapshot(std::string& folder, const BYTE* picture, int width, int height, int jpeg) {
  return tavix::stream::SaveSnapshotAt(folder, picture, width, height, jpeg, tavix::platform::localTime());
}
