#pragma once

#include "platform/types.h"

// ITU-T G.711 mu-law byte to a 16-bit linear sample.
short ExpandMuLaw(BYTE a);
