#pragma once

namespace tavix::stream {

// One process-wide elapsed-time mark on the steady clock.

// Sets the mark to now when the previous one has expired (or none was set); returns 1.
int StartElapsedMark();

// 0 while fewer than `seconds` seconds have passed since the mark; otherwise marks it
// expired and returns 1.
int ElapsedMarkPassed(unsigned seconds);

}  // namespace tavix::stream
