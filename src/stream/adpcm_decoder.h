#pragma once

#include <span>

#include "platform/types.h"

// IMA/DVI ADPCM decoder state.
class CAdpcmDecoder {
 public:
  CAdpcmDecoder(int stepIndex, int predictor) : m_stepIndex(stepIndex), m_predictor(predictor) {}

  // Decodes each byte low nibble first, then high nibble, one sample each, into
  // `samples`; stops where `samples` is full. The state before the first sample goes to
  // `stateOut` (step index, predictor). Returns 0.
  int DecodeBlock(std::span<const BYTE> input, std::span<short> samples, int stateOut[2]);

  int m_stepIndex;
  int m_predictor;
};

namespace tavix::stream {

// The decoder the program starts with.
extern CAdpcmDecoder g_AdpcmDecoder;

}  // namespace tavix::stream

// Decodes one 4-bit code and returns the new sample; 0 for a code outside 0-15 or a
// missing state, which then stays as it was.
short DecodeADPCMC(int code, CAdpcmDecoder* state);
