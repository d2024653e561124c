// Feeds arbitrary bytes to the wave-file parser: it must never read outside the image,
// and what it reports as samples must lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "stream/wave_file.h"

using tavix::stream::ParseWave;
using tavix::stream::WaveFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WaveFormat format;
  std::span<const BYTE> samples;
  if (ParseWave({data, size}, format, samples)) {
    if (samples.empty() || samples.data() < data || samples.data() + samples.size() > data + size) std::abort();
    if (format.nBlockAlign > 0 && samples.size() % format.nBlockAlign != 0) std::abort();
  }
  return 0;
}
