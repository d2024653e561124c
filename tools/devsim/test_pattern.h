#pragma once

#include <string>
#include <vector>

namespace tavix::devsim {

// A moving test picture, 3 bytes per pixel in red, green, blue order, top row first:
// colour bars that slide with the frame number, a square that moves across, and the
// channel ("CH07") and the time ("12:34:56") drawn in block digits.
std::vector<unsigned char> renderTestPattern(int width, int height, long frame, int channel, const std::string& time);

}  // namespace tavix::devsim
