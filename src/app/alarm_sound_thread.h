#pragma once

#include "platform/types.h"

// The alarm sound's player thread: plays the loaded sound until the h_StopAlarmAudioEvent
// it found at its start is set; 0 after a stop, -1 when the device cannot play it.
DWORD PlayAudioWavThread();
