#include "login/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "settings/trace_log.h"

namespace tavix {
namespace {

std::mutex& lock() {
  static std::mutex m;
  return m;
}

ProcessExit& installed() {
  static ProcessExit exit;
  return exit;
}

}  // namespace

void EndProcess(int code) {
  ProcessExit exit;
  {
    std::lock_guard guard(lock());
    exit = installed();
  }
  if (exit) return exit(code);
  // Lines waiting while another copy holds trace.log get the close's bound, not lost at once.
  CloseTraceLog();
  std::fflush(nullptr);
  std::_Exit(code);
}

ProcessExit setProcessExit(ProcessExit exit) {
  std::lock_guard guard(lock());
  std::swap(installed(), exit);
  return exit;
}

}  // namespace tavix
