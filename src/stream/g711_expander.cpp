/*
 * Inverts a mu-law byte, shifts its mantissa by its exponent bits, removes the bias, and signs the
 * result by the top bit.
 */
#include "stream/g711_expander.h"

namespace tavix::stream {

short ExpandMuLaw(BYTE a) {
  const int inverted = ~a;
  const int t = ((inverted & 0x0F) * 8 + 132) << ((inverted >> 4) & 7);
  return static_cast<short>((a & 0x80) != 0 ? t - 132 : 132 - t);
}

}  // namespace tavix::stream
