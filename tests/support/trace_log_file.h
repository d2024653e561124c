/*
 * Points the program's trace log at a test's folder while an object lives, closes it after, and
 * reads back the trace.log written there.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/trace_log.h"

namespace tavix::test {

// trace.log in `folder` for as long as the object lives.
class TraceLogFile {
 public:
  explicit TraceLogFile(const std::filesystem::path& folder) : path_(folder / "trace.log") {
    InitTraceLog(300, folder.string() + "/");
  }
  ~TraceLogFile() { CloseTraceLog(); }
  TraceLogFile(const TraceLogFile&) = delete;
  TraceLogFile& operator=(const TraceLogFile&) = delete;

  std::string text() const {
    std::ifstream in(path_, std::ios::binary);
    // A file that cannot be opened reads as an empty string; binary mode returns the bytes exactly
    // as written.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tavix::test
