/*
 * Decodes IMA ADPCM codes: each code's step comes from kStepTable at the state's index,
 * kIndexAdjust moves the index within 0-88, and the signed difference updates a predictor clamped
 * to the 16-bit range.
 */
#include "stream/adpcm_decoder.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 89> kStepTable{
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr std::array<int, 16> kIndexAdjust{-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

namespace tavix::stream {

CAdpcmDecoder g_AdpcmDecoder{50, 0};

}  // namespace tavix::stream

short DecodeADPCMC(int code, CAdpcmDecoder* state) {
  if (state == nullptr || code < 0 || code > 15) return 0;
  // A state set from outside may hold any index; the table bounds it.
  const int step = kStepTable[std::clamp(state->m_stepIndex, 0, 88)];
  state->m_stepIndex = std::clamp(state->m_stepIndex + kIndexAdjust[code], 0, 88);
  // The three magnitude bits give (2m+1)/8 of the step: from index 0 and predictor 0, code 3 gives
  // 7 * 7 / 8 = 6, so the sample is 6; code 11, the same with bit 3 set, gives -6.
  const int difference = step * (2 * (code & 7) + 1) / 8;
  const int predicted = code < 8 ? state->m_predictor + difference : state->m_predictor - difference;
  state->m_predictor = std::clamp(predicted, -32768, 32767);
  return static_cast<short>(state->m_predictor);
}

int CAdpcmDecoder::DecodeBlock(std::span<const BYTE> input, std::span<short> samples, int stateOut[2]) {
  stateOut[0] = m_stepIndex;
  stateOut[1] = m_predictor;
  std::size_t out = 0;
  for (const BYTE b : input) {
    // Each byte needs two free slots; with one slot left the loop stops and that slot stays
    // unwritten.
    if (out + 2 > samples.size()) break;
    samples[out++] = DecodeADPCMC(b & 0x0F, this);
    samples[out++] = DecodeADPCMC(b >> 4, this);
  }
  return 0;
}
