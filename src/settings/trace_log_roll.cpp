#include "settings/trace_log_roll.h"

#include <algorithm>
#include <vector>

namespace tavix::settings {
namespace {

struct ChunkEnds {
  std::vector<std::size_t> ends;
  DWORD counted = 0;
};

// The chunks a line reader with a 100-character buffer returns: each ends after a line feed or
// after 99 characters. A last chunk without a line feed is not counted.
ChunkEnds chunkEnds(std::string_view image) {
  ChunkEnds result;
  std::size_t pos = 0;
  while (pos < image.size()) {
    const std::string_view window = image.substr(pos, kTraceLogChunkChars);
    const auto lf = window.find('\n');
    const std::size_t end = pos + (lf == std::string_view::npos ? window.size() : lf + 1);
    if (end < image.size() || image[end - 1] == '\n') ++result.counted;
    result.ends.push_back(end);
    pos = end;
  }
  return result;
}

}  // namespace

RolledTraceLog addTraceEntries(std::string_view image, std::span<const std::string> entries, DWORD limit) {
  RolledTraceLog result{std::string(image)};
  for (const std::string& entry : entries) {
    const ChunkEnds chunks = chunkEnds(result.image);
    if (chunks.counted >= limit && !chunks.ends.empty()) {
      const std::size_t drop = std::min<std::size_t>(chunks.counted - limit + 1, chunks.ends.size());
      result.image.erase(0, chunks.ends[drop - 1]);
      result.rolled = true;
    }
    result.image.append(entry);
  }
  return result;
}

}  // namespace tavix::settings
