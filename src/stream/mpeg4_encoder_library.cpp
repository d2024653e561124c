/*
 * Loads the encoder library at run time with dlopen and resolves the fourteen calls the compressed
 * stream uses into a Mpeg4EncoderLibrary table. One mutex guards both the file name to open and
 * the map of loaded tables. A successful load is kept in the map under its name, so later loads of
 * that name return the same table without opening it again. A failed open or lookup writes the
 * reason to the trace log, closes the handle and leaves no entry, so the next load tries again.
 */
#include "stream/mpeg4_encoder_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <libavutil/macros.h>

#include "settings/trace_log.h"

namespace tavix::stream {
namespace {

// The major version the headers were built against: its calls keep their signatures.
constexpr const char kLibraryName[] = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);

std::mutex g_libraryLock;
std::string g_libraryName = kLibraryName;
// By file name; map nodes stay put, so a returned library stays valid.
std::map<std::string, Mpeg4EncoderLibrary> g_loaded;

// The loader's own words, or a fallback when it gave none.
std::string LoaderError(const char* fallback) {
  const char* error = dlerror();
  return error != nullptr ? error : fallback;
}

void TraceNotLoaded(const std::string& name, const std::string& reason) {
  WriteTraceLog("MPEG-4 encoder library " + name + " not loaded: " + reason);
}

template <typename Call>
bool FindEncoderCall(void* handle, const char* name, Call& call, std::string& missing) {
  // Clears any earlier loader error first, so the message read after a failed lookup belongs to
  // this lookup.
  dlerror();
  call = reinterpret_cast<Call>(dlsym(handle, name));
  // The && chain below stops at the first miss, so this keeps that call's reason. The call's name
  // stands in when the loader gave no text.
  if (call == nullptr && missing.empty()) missing = LoaderError(name);
  return call != nullptr;
}

std::optional<Mpeg4EncoderLibrary> OpenEncoderLibrary(const std::string& name) {
  // RTLD_NOW resolves every symbol during the open, so a library with unmet dependencies fails
  // here rather than at its first call. RTLD_LOCAL keeps its symbols out of the global lookup.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    TraceNotLoaded(name, LoaderError("cannot be opened"));
    return std::nullopt;
  }
  // A lookup through the handle also finds the calls of the utility library it depends on.
  Mpeg4EncoderLibrary lib{};
  std::string missing;
  const bool found = FindEncoderCall(handle, "avcodec_find_encoder", lib.findEncoder, missing) &&
                     FindEncoderCall(handle, "avcodec_alloc_context3", lib.allocContext, missing) &&
                     FindEncoderCall(handle, "avcodec_open2", lib.open, missing) &&
                     FindEncoderCall(handle, "avcodec_free_context", lib.freeContext, missing) &&
                     FindEncoderCall(handle, "avcodec_send_frame", lib.sendFrame, missing) &&
                     FindEncoderCall(handle, "avcodec_receive_packet", lib.receivePacket, missing) &&
                     FindEncoderCall(handle, "av_packet_alloc", lib.packetAlloc, missing) &&
                     FindEncoderCall(handle, "av_packet_unref", lib.packetUnref, missing) &&
                     FindEncoderCall(handle, "av_packet_free", lib.packetFree, missing) &&
                     FindEncoderCall(handle, "av_frame_alloc", lib.frameAlloc, missing) &&
                     FindEncoderCall(handle, "av_frame_get_buffer", lib.frameGetBuffer, missing) &&
                     FindEncoderCall(handle, "av_frame_make_writable", lib.frameMakeWritable, missing) &&
                     FindEncoderCall(handle, "av_frame_free", lib.frameFree, missing) &&
                     FindEncoderCall(handle, "av_reduce", lib.reduce, missing);
  if (!found) {
    TraceNotLoaded(name, missing);
    dlclose(handle);
    return std::nullopt;
  }
  return lib;
}

}  // namespace

const Mpeg4EncoderLibrary* LoadMpeg4EncoderLibrary() {
  std::lock_guard lock(g_libraryLock);
  // A name that is already loaded returns its table. The lock is held across the open as well, so
  // two threads never load the same name twice.
  if (auto known = g_loaded.find(g_libraryName); known != g_loaded.end()) return &known->second;
  std::optional<Mpeg4EncoderLibrary> library = OpenEncoderLibrary(g_libraryName);
  if (!library) return nullptr;
  // emplace copies the table into a map node, and the node's address stays valid because entries
  // are never erased.
  return &g_loaded.emplace(g_libraryName, *library).first->second;
}

void SetMpeg4EncoderLibraryName(std::string name) {
  std::lock_guard lock(g_libraryLock);
  // Takes effect at the next load; tables loaded under an earlier name stay in the map.
  g_libraryName = std::move(name);
}

std::string Mpeg4EncoderLibraryName() {
  std::lock_guard lock(g_libraryLock);
  return g_libraryName;
}

}  // namespace tavix::stream
