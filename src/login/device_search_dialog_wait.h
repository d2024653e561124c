#pragma once

#include <functional>
#include <string>

namespace tavix::login {

// Runs `call` on a worker while the GUI thread waits in a local event loop that takes
// no user input: the windows keep painting, the user cannot act meanwhile, as in a
// modal wait. Returns when the call has returned.
void runWhileWindowsWait(std::string name, std::function<void()> call);

}  // namespace tavix::login
