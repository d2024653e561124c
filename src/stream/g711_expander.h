#pragma once

#include "platform/types.h"

namespace tavix::stream {

// ITU-T G.711 mu-law byte to a 16-bit linear sample.
short ExpandMuLaw(BYTE a);

}  // namespace tavix::stream
