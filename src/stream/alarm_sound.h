#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/types.h"
#include "stream/wave_file.h"

namespace tavix::stream {

constexpr int WAVE_BUFFER_COUNT = 8;
constexpr DWORD WAVE_BUFFER_SIZE = 8000;

// One of the buffers that circulate through the sound device.
struct WaveHeader {
  BYTE* lpData = nullptr;
  DWORD dwBufferLength = 0;
  BOOL fDone = 0;
};

// A loaded sound with everything its playback uses.
struct WaveBlock {
  HANDLE hBufferDone;
  tavix::stream::WaveFormat format;
  std::vector<BYTE> samples;
  DWORD dwPlayPosition = 0;
  std::array<WaveHeader, WAVE_BUFFER_COUNT> headers;
  std::array<std::array<BYTE, WAVE_BUFFER_SIZE>, WAVE_BUFFER_COUNT> buffers{};
};

}  // namespace tavix::stream

// The alarm sound: a wave file played in a loop until it is stopped.
class CAlarmSound {
 public:
  // Loads the file at `path`, or the program folder's "alarm.wav" when that cannot be
  // opened; 1 when a sound with samples was loaded, else 0.
  int LoadWave(std::string path);
  // Refills a buffer from the play position, wrapping to the start of the samples as
  // often as needed; a block without samples gives silence.
  static void FillWaveBuffer(tavix::stream::WaveBlock& block, int header);
  // The event the player sets each time it has handed a buffer to the device.
  void SetBufferDoneEvent(HANDLE event);
  // The block the player plays; kept alive by the player while a new load replaces it.
  std::shared_ptr<tavix::stream::WaveBlock> CurrentBlock();

 private:
  std::mutex m_Lock;
  std::string m_strPath;
  std::shared_ptr<tavix::stream::WaveBlock> m_lpWaveBlock;
};

namespace tavix::stream {

// Plays the sound through the default sound device until `stopEvent` is set; 0 after a
// stop, -1 when the device cannot play it.
DWORD PlayWave(const std::shared_ptr<WaveBlock>& block, HANDLE stopEvent);

}  // namespace tavix::stream
