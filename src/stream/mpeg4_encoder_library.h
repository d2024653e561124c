#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

namespace tavix::stream {

// The encoder library's calls the compressed AVI stream makes. The library and the codecs it
// pulls in are loaded when a compressed writer starts its first file, not at every start.
struct Mpeg4EncoderLibrary {
  decltype(&avcodec_find_encoder) findEncoder;
  decltype(&avcodec_alloc_context3) allocContext;
  decltype(&avcodec_open2) open;
  decltype(&avcodec_free_context) freeContext;
  decltype(&avcodec_send_frame) sendFrame;
  decltype(&avcodec_receive_packet) receivePacket;
  decltype(&av_packet_alloc) packetAlloc;
  decltype(&av_packet_unref) packetUnref;
  decltype(&av_packet_free) packetFree;
  decltype(&av_frame_alloc) frameAlloc;
  decltype(&av_frame_get_buffer) frameGetBuffer;
  decltype(&av_frame_make_writable) frameMakeWritable;
  decltype(&av_frame_free) frameFree;
  decltype(&av_reduce) reduce;
};

// The loaded library, or nullptr when it is not installed or lacks a call (then nothing can be
// compressed, and trace.log gets the library's name and the loader's reason). A library once
// loaded stays loaded for the life of the program; a failed load is tried again at the next start.
const Mpeg4EncoderLibrary* LoadMpeg4EncoderLibrary();

// The library's file name the loader opens: by default the major version the headers were built
// against. Tests name one that is not installed.
void SetMpeg4EncoderLibraryName(std::string name);
std::string Mpeg4EncoderLibraryName();

}  // namespace tavix::stream
