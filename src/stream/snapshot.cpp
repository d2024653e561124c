#include "stream/snapshot.h"

#include <turbojpeg.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "net/byte_helpers.h"
#include "platform/error_text.h"
#include "platform/local_time.h"
#include "settings/trace_log.h"

namespace {

constexpr int kSnapshotQuality = 75;
constexpr int kSnapshotMaxNameSuffix = 9999;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Creates the first free name of base + ext, base_1 + ext, ...; never opens an
// existing file. When none can be made, `path` is the name refused and `error` its errno.
File CreateNewFile(const std::string& base, const char* ext, std::string* path, int* error) {
  *error = EEXIST;
  for (int n = 0; n <= kSnapshotMaxNameSuffix && *error == EEXIST; ++n) {
    *path = n == 0 ? base + ext : base + "_" + std::to_string(n) + ext;
    if (File f{std::fopen(path->c_str(), "wbx")}) return f;
    // Not taken, yet not creatable: the folder is unusable. A name that is taken is never
    // opened, so whatever holds it (a pipe too) cannot hold the snapshot.
    *error = errno;
  }
  return nullptr;
}

// A write's result: 0 when it went through, else the system's errno, or kNotEncoded.
constexpr int kNotEncoded = -1;

int WriteAll(std::FILE* f, const void* data, std::size_t size) {
  errno = 0;
  if (std::fwrite(data, 1, size, f) == size) return 0;
  return errno != 0 ? errno : EIO;
}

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

int WriteBitmap(std::FILE* f, const BYTE* picture, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  const std::size_t stride = (row + 3) & ~std::size_t{3};
  const std::vector<BYTE> headers = BitmapHeaders(width, height, stride);
  if (const int error = WriteAll(f, headers.data(), headers.size())) return error;
  const BYTE padding[3] = {};
  for (int y = 0; y < height; ++y) {
    if (const int error = WriteAll(f, picture + row * static_cast<std::size_t>(y), row)) return error;
    if (const int error = WriteAll(f, padding, stride - row)) return error;
  }
  return 0;
}

int WriteJpeg(std::FILE* f, const BYTE* picture, int width, int height) {
  tjhandle handle = tjInitCompress();
  if (!handle) return kNotEncoded;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const bool encoded = tjCompress2(handle, picture, width, width * 3, height, TJPF_BGR, &jpeg, &size, TJSAMP_420,
                                   kSnapshotQuality, TJFLAG_BOTTOMUP) == 0;
  const int result = encoded ? WriteAll(f, jpeg, size) : kNotEncoded;
  tjFree(jpeg);
  tjDestroy(handle);
  return result;
}

void TraceSnapshotFailure(const std::string& path, int error) {
  const std::string reason =
      error == kNotEncoded ? std::string("the picture could not be encoded") : tavix::platform::errorText(error);
  WriteTraceLog("Snapshot failed: " + path + ": " + reason);
}

}  // namespace

namespace tavix::stream {

std::string SnapshotBaseName(const SYSTEMTIME& t) {
  return FormatTwoDigits(t.wYear) + FormatTwoDigits(t.wMonth) + FormatTwoDigits(t.wDay) + "T" +
         FormatTwoDigits(t.wHour) + FormatTwoDigits(t.wMinute) + FormatTwoDigits(t.wSecond);
}

int SaveSnapshotAt(std::string& folder, const BYTE* picture, int width, int height, int jpeg,
                   const SYSTEMTIME& localTime) {
  if (!picture || width <= 0 || height <= 0) return 0;
  if (folder.empty()) {
    WriteTraceLog("Snapshot failed: no snapshot folder is set");
    return 0;
  }
  if (folder.back() != '/') folder += '/';
  std::string path;
  int error = 0;
  File file = CreateNewFile(folder + SnapshotBaseName(localTime), jpeg ? ".jpg" : ".bmp", &path, &error);
  if (!file) {
    TraceSnapshotFailure(path, error);
    return 0;
  }
  error = jpeg ? WriteJpeg(file.get(), picture, width, height) : WriteBitmap(file.get(), picture, width, height);
  // The buffered bytes reach the file here: a full disk often shows only now.
  errno = 0;
  if (std::fclose(file.release()) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error == 0) return 1;
  std::remove(path.c_str());  // our own half-written file, never an older one
  TraceSnapshotFailure(path, error);
  return 0;
}

}  // namespace tavix::stream

int SaveSnapshot(std::string& folder, const BYTE* picture, int width, int height, int jpeg) {
  return tavix::stream::SaveSnapshotAt(folder, picture, width, height, jpeg, tavix::platform::localTime());
}
