#pragma once

#include <functional>

namespace tavix {

// Ends the process at once with `code`, without the orderly shut-down: what the login
// area's dialogs do when the operator gives up on a connection. Tests install their own
// exit so the test runner goes on.
void EndProcess(int code);

using ProcessExit = std::function<void(int code)>;
// Installs `exit` (an empty one restores the real exit); returns the previous one.
ProcessExit setProcessExit(ProcessExit exit);

}  // namespace tavix
