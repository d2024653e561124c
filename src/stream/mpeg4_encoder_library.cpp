#include "stream/mpeg4_encoder_library.h"

#include <dlfcn.h>

#include <optional>

#include <libavutil/macros.h>

namespace tavix::stream {
namespace {

// The major version the headers were built against: its calls keep their signatures.
constexpr const char kLibraryName[] = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);

template <typename Call>
bool FindEncoderCall(void* handle, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(handle, name));
  return call != nullptr;
}

std::optional<Mpeg4EncoderLibrary> OpenEncoderLibrary() {
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  // A lookup through the handle also finds the calls of the utility library it depends on.
  Mpeg4EncoderLibrary lib{};
  const bool found = FindEncoderCall(handle, "avcodec_find_encoder", lib.findEncoder) &&
                     FindEncoderCall(handle, "avcodec_alloc_context3", lib.allocContext) &&
                     FindEncoderCall(handle, "avcodec_open2", lib.open) &&
                     FindEncoderCall(handle, "avcodec_free_context", lib.freeContext) &&
                     FindEncoderCall(handle, "avcodec_send_frame", lib.sendFrame) &&
                     FindEncoderCall(handle, "avcodec_receive_packet", lib.receivePacket) &&
                     FindEncoderCall(handle, "av_packet_alloc", lib.packetAlloc) &&
                     FindEncoderCall(handle, "av_packet_unref", lib.packetUnref) &&
                     FindEncoderCall(handle, "av_packet_free", lib.packetFree) &&
                     FindEncoderCall(handle, "av_frame_alloc", lib.frameAlloc) &&
                     FindEncoderCall(handle, "av_frame_get_buffer", lib.frameGetBuffer) &&
                     FindEncoderCall(handle, "av_frame_make_writable", lib.frameMakeWritable) &&
                     FindEncoderCall(handle, "av_frame_free", lib.frameFree) && FindEncoderCall(handle, "av_reduce", lib.reduce);
  if (!found) {
    dlclose(handle);
    return std::nullopt;
  }
  return lib;
}

}  // namespace

const Mpeg4EncoderLibrary* LoadMpeg4EncoderLibrary() {
  static const std::optional<Mpeg4EncoderLibrary> library = OpenEncoderLibrary();
  return library ? &*library : nullptr;
}

}  // namespace tavix::stream
