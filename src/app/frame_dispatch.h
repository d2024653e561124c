#pragma once

#include "platform/types.h"

struct StreamHooks;

// The compose thread's hand-over of one decoded frame: takes the ring locks of the
// alarm, manual and schedule recorders in that order, writes the frame into the
// pre-alarm ring and passes it to each recorder that records (the recorder gives its
// lock back once it has taken the frame); the others get their lock back at once.
// 1, or 0 when the calling thread was asked to stop while it waited for a lock.
int DispatchFrameToRecorders(const BYTE* frame, DWORD length, DWORD timeStamp, int kind, int, int, BOOL noPicture);

// Fills the stream's hooks that the shared state answers: the frame hand-over, the
// alarm recorder's open, stop and file-open query, and the frame-header hooks
// (InstallFrameHeaderHooks) that start and stop alarm recording.
void InstallRecorderStreamHooks(StreamHooks& hooks);
