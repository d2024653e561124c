#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace tavix::platform {

// Starts one of the program's worker threads; null when it could not be started. Every
// worker thread starts here, so tests can refuse any of them by name.
HANDLE StartWorkerThread(std::string name, std::function<DWORD()> body, DWORD* threadId = nullptr);

// Tests make chosen thread starts fail: the filter gets the thread's name and returns
// true to refuse it. An empty filter lets every start through.
void SetWorkerStartFilter(std::function<bool(std::string_view name)> refuse);

}  // namespace tavix::platform
