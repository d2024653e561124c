#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/sync.h"

namespace tavix::platform {

// The exit code of a thread whose body let an exception out.
inline constexpr std::uint32_t kThreadFailedExitCode = 0xFFFFFFFFu;

// Starts a worker thread. The returned handle is signalled when the body has returned,
// so it can be waited on with the other objects; the body's result is its exit code. An
// exception the body lets out ends that thread alone: it is reported through the diagnostic
// sink with the thread's name and the exit code is kThreadFailedExitCode.
// No thread is ever killed: a worker is asked to stop, and every wait, sleep and
// socket call of this layer wakes on that request.
Handle startThread(std::string name, std::function<std::uint32_t()> body, std::uint32_t* threadId = nullptr);

void requestStop(const Handle& thread);

// Whether the calling worker thread has been asked to stop (false on other threads).
bool stopRequested();

// The calling worker's stop request, for another thread to look at later (null on a thread this
// layer did not start); stopWasRequested says whether it has been made by then.
Handle thisThreadsStopRequest();
bool stopWasRequested(const Handle& request);

// Sleeps on the steady clock; returns false when the calling worker thread was asked
// to stop before the time was up.
bool sleepMs(std::uint32_t ms);

// The ended thread's exit code, or nothing while it runs.
bool threadExitCode(const Handle& thread, std::uint32_t* code);

// Ends a thread the cooperative way: asks it to stop, waits `ms`, and if it still runs
// reports that through the diagnostic sink and waits on until it ends. Then the handle
// is closed. A null handle is left as it is.
void endThread(Handle& thread, std::uint32_t ms);

// Where the platform layer reports what it cannot return (a thread slow to stop).
void setDiagnosticSink(std::function<void(const std::string&)> sink);
void reportDiagnostic(const std::string& text);

}  // namespace tavix::platform
