#pragma once

#include <string>

namespace tavix::burn_engine {

// The severity from which libburn and libisofs queue their messages for us; milder ones are dropped.
// The causes of a failed write (a full, read-only or size-limited target) come as "SORRY", below
// "FAILURE", so the queue starts there.
inline constexpr const char* kQueuedSeverity = "SORRY";

// Drops the messages queued so far, so that a failure reports only its own causes.
void DiscardLibraryMessages();

// The texts of the queued messages, oldest first, joined by "; "; empty when none is queued.
std::string TakeLibraryMessages();

// Logs `what`, followed after ": " by the queued messages that explain it.
void AppendFailure(const std::string& what);

}  // namespace tavix::burn_engine
