#pragma once

#include <string>

namespace tavix::login {

// The connecting-wait box's text for its next tick: "Connecting" and one to eleven
// points. The count is shared by every box for the life of the program.
std::string NextConnectingWaitText();

// The text for the n-th tick of a fresh count (1-based), for a count that starts anew.
std::string ConnectingWaitText(int points);

}  // namespace tavix::login
