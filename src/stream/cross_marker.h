#pragma once

#include "platform/types.h"

// Burns the hot-point cross marker into a bottom-up 24-bit picture: a 17-pixel cross three pixels
// thick and four corner strokes, centred on column centreX and buffer row height - centreY. Pixels
// outside the picture are skipped. The colour's low, second and third bytes go into a pixel's
// first, second and third byte. style, param1 and param2 have no effect. Returns 1.
int DrawCrossMarker(BYTE* picture, WORD width, WORD height, DWORD colour, int style, WORD centreX, WORD centreY,
                    WORD param1, WORD param2);
