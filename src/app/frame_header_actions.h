#pragma once

#include "stream/rtp_header.h"

struct StreamHooks;

// Acts on what an accepted frame header reports, against the shared state: the channel
// switch on motion (recorders with several channels, when the setting asks for it), the
// R.E.T.R. switch, the device clock, the backup notice, the camera state, and, for a
// device with a special linked recorder or of the K47R or H6N models, the alarm sound
// and the alarm recording.
void ActOnFrameHeader(const tavix::stream::FrameHeaderEvents& events);

// Fills the hooks through which the frame-header parser reaches the session.
void InstallFrameHeaderHooks(StreamHooks& hooks);
