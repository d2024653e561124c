#include "app/alarm_sound_thread.h"

#include "app/kernel_object.h"
#include "app/worker_threads.h"
#include "stream/alarm_sound.h"

// The stop event is taken once: the kernel-request thread replaces the member for the
// next sound right after it has set the one this player waits on.
DWORD PlayAudioWavThread() {
  return tavix::stream::PlayWave(g_lpApp->C_AlarmSound.CurrentBlock(),
                                 tavix::CopyHandleMember(g_lpApp->h_StopAlarmAudioEvent));
}
