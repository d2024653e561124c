/*
 * Runs worker threads as waitable objects. startThread makes a ThreadObject holding its own
 * manual-reset stop event, and the detached thread stores that event in a thread_local, so
 * waitOne, waitAny and sleepMs on that thread also watch it. When the body returns, finish changes
 * the object under the shared sync lock and wakes its waiters, which is how endThread and other
 * waits learn that the thread ended. Diagnostics go to a replaceable sink, copied out under its
 * own lock before it is called.
 */
#include "platform/thread.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/waitable.h"

namespace tavix::platform {
namespace {

class ThreadObject final : public Waitable {
 public:
  explicit ThreadObject(std::string name)
      : Waitable(Kind::Thread), name_(std::move(name)), stop_(createEvent(true, false)) {}
  bool signalled() const override { return ended_; }

  void finish(std::uint32_t code) {
    // Exit code and ended flag change in one locked step, so threadExitCode, which reads under the
    // same lock, never sees the flag without its code.
    signal([&] {
      exitCode_ = code;
      ended_ = true;
    });
  }

  const std::string& name() const { return name_; }
  const Handle& stop() const { return stop_; }
  bool ended() const { return ended_; }
  std::uint32_t exitCode() const { return exitCode_; }

 private:
  std::string name_;
  Handle stop_;
  bool ended_ = false;
  std::uint32_t exitCode_ = 0;
};

// Null on any thread startThread did not create; set before the body runs and reset after it
// returns.
thread_local Handle tCurrentStop;

ThreadObject* asThread(const Handle& h) {
  return h && h->kind() == Waitable::Kind::Thread ? static_cast<ThreadObject*>(h.get()) : nullptr;
}
std::atomic<std::uint32_t> gNextThreadId{1};

std::mutex& sinkLock() {
  static std::mutex lock;
  return lock;
}

std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}

// An exception a body lets out ends only that thread, as failed and reported: left to the thread's
// edge it would end the whole program without a word.
std::uint32_t runBody(const std::string& name, const std::function<std::uint32_t()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    reportDiagnostic("thread " + name + " ended by an exception: " + e.what());
  } catch (...) {
    reportDiagnostic("thread " + name + " ended by an exception");
  }
  // Reached only after a caught exception, so a body's own return value is never replaced.
  return kThreadFailedExitCode;
}

}  // namespace

Handle currentStopSignal() { return tCurrentStop; }

Waitable* currentStopObject() { return tCurrentStop.get(); }

Handle startThread(std::string name, std::function<std::uint32_t()> body, std::uint32_t* threadId) {
  auto object = std::make_shared<ThreadObject>(std::move(name));
  // Ids count up from 1 and are taken before the thread starts, so a failed start still uses one
  // up.
  const std::uint32_t id = gNextThreadId.fetch_add(1);
  if (threadId) *threadId = id;
  try {
    // The lambda holds the object, which stays alive until finish even when every handle to it is
    // closed.
    std::thread([object, body = std::move(body)]() {
      tCurrentStop = object->stop();
      const std::uint32_t code = runBody(object->name(), body);
      tCurrentStop.reset();
      object->finish(code);
    }).detach();
  } catch (const std::system_error&) {
    // std::thread throws system_error when no thread can be created; the caller then gets null.
    return nullptr;
  }
  return object;
}

void requestStop(const Handle& thread) {
  if (auto* t = asThread(thread)) setEvent(t->stop());
}

// A zero-ms wait on the manual-reset stop event does not reset it, so the request stays visible to
// later checks.
bool stopRequested() { return tCurrentStop && waitOne(tCurrentStop, 0) == 0; }

Handle thisThreadsStopRequest() { return tCurrentStop; }

bool stopWasRequested(const Handle& request) { return request && waitIgnoringStop(request, 0) == 0; }

bool sleepMs(std::uint32_t ms) {
  if (!tCurrentStop) {
    sleepIgnoringStop(ms);
    return true;
  }
  // 0 means the stop event was taken; a time-out gives -1, so the sleep counts as completed.
  return waitOne(tCurrentStop, ms) != 0;
}

bool threadExitCode(const Handle& thread, std::uint32_t* code) {
  auto* t = asThread(thread);
  if (!t) return false;
  // ended and exitCode are read under the lock finish writes them under.
  std::lock_guard guard(syncLock());
  if (!t->ended()) return false;
  if (code) *code = t->exitCode();
  return true;
}

void endThread(Handle& thread, std::uint32_t ms) {
  auto* t = asThread(thread);
  if (!t) return;
  requestStop(thread);
  // The stopper's own stop request must not cut this wait short. Example: with ms 500 and the body
  // still running, the delay is reported and the wait goes on with no limit.
  if (waitIgnoringStop(thread, ms) != 0) {
    reportDiagnostic("thread " + t->name() + " did not stop in " + std::to_string(ms) + " ms; waiting for it");
    waitIgnoringStop(thread, kInfinite);
  }
  closeHandle(thread);
}

void setDiagnosticSink(std::function<void(const std::string&)> s) {
  std::lock_guard guard(sinkLock());
  sink() = std::move(s);
}

void reportDiagnostic(const std::string& text) {
  std::function<void(const std::string&)> report;
  {
    std::lock_guard guard(sinkLock());
    // The copy stays alive for this call even if setDiagnosticSink replaces the sink meanwhile.
    report = sink();
  }
  // Called outside the lock: the sink may wait on a file another process holds.
  if (report) report(text);
}

}  // namespace tavix::platform
