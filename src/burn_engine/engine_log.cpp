/*
 * Keeps one process-wide error log under a mutex. AppendLog adds a line to the full log and makes
 * it the last error. LogText and LastError return copies, and ClearLog empties both. EngineText
 * makes the malloc copies handed to callers.
 */
#include "burn_engine/engine_log.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tavix::burn_engine {
namespace {

std::mutex g_logLock;
std::string g_log;
std::string g_last;

}  // namespace

void AppendLog(const std::string& line) {
  std::lock_guard lock(g_logLock);
  g_log += line;
  g_log += '\n';
  g_last = line;
}

std::string LogText() {
  std::lock_guard lock(g_logLock);
  return g_log;
}

std::string LastError() {
  std::lock_guard lock(g_logLock);
  return g_last;
}

void ClearLog() {
  std::lock_guard lock(g_logLock);
  g_log.clear();
  g_last.clear();
}

char* EngineText(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  // The copy includes the terminating null. Null comes back when malloc fails.
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace tavix::burn_engine
