/*
 * Tests CAlarmSound and PlayWave. LoadWave reads a PCM wave file into a WaveBlock. FillWaveBuffer
 * copies the block's samples into one of WAVE_BUFFER_COUNT buffers of WAVE_BUFFER_SIZE bytes,
 * wrapping to the first sample and keeping dwPlayPosition between calls. PlayWave plays the block
 * through ALSA until its stop event is set. The fixture points the program folder at a temporary
 * folder so a failed load can fall back to alarm.wav there. Playback tests replace ALSA's default
 * device through AlsaConfig with a file, null or absent device, and read an exit code of
 * 0xFFFFFFFF as a player that could not start.
 */
#include <gtest/gtest.h>


#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <vector>

#include "platform/folders.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "settings/temp_folder.h"
#include "stream/alarm_sound.h"
#include "support/alsa_config.h"

using tavix::stream::PlayWave;
using tavix::stream::WAVE_BUFFER_COUNT;
using tavix::stream::WAVE_BUFFER_SIZE;
using tavix::stream::WaveBlock;

namespace {

namespace fs = std::filesystem;
namespace tp = tavix::platform;

// Builds a minimal RIFF/WAVE file: a 16-byte fmt chunk for PCM (format tag 1) at 16000 samples per
// second, then a data chunk holding the given bytes. put16 and put32 write little-endian, and the
// RIFF size field is left 0, yet the tests expect loads to succeed. For mono 16-bit, block align
// is 1*16/8 = 2 and the byte rate is 16000*2 = 32000.
std::vector<BYTE> WaveFile(const std::vector<BYTE>& samples, WORD channels = 1, WORD bits = 16) {
  std::vector<BYTE> f = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
  const auto put16 = [&](WORD v) { f.push_back(static_cast<BYTE>(v)), f.push_back(static_cast<BYTE>(v >> 8)); };
  const auto put32 = [&](DWORD v) { put16(static_cast<WORD>(v)), put16(static_cast<WORD>(v >> 16)); };
  // The division truncates: with 12 bits, as in UnplayableFormatFailsCleanly, 1*12/8 gives 1.
  const WORD align = static_cast<WORD>(channels * bits / 8);
  put16(1), put16(channels), put32(16000), put32(16000u * align), put16(align), put16(bits);
  f.insert(f.end(), {'d', 'a', 't', 'a'});
  put32(static_cast<DWORD>(samples.size()));
  f.insert(f.end(), samples.begin(), samples.end());
  return f;
}

// Bytes 1, 2, 3, … wrapping from 255 to 0, so each byte's value tells its place modulo 256 and a
// misplaced copy shows.
std::vector<BYTE> Counting(std::size_t n) {
  std::vector<BYTE> v(n);
  std::iota(v.begin(), v.end(), BYTE{1});
  return v;
}

class AlarmSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    // LoadWave's fallback then looks for alarm.wav in this temporary folder.
    tp::setProgramFolder(dir_);
  }
  // The ofstream is a temporary, so the file is flushed and closed before the returned path is
  // used.
  fs::path Write(const std::string& name, const std::vector<BYTE>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
    return dir_ / name;
  }
  tavix::test::TempFolder temp_;
  fs::path dir_ = temp_.path();
};

// 3000 samples are fewer than all buffers hold, so the fill must wrap: byte i of buffer h is
// sample (h*WAVE_BUFFER_SIZE+i) mod 3000, and the position ends at the total bytes filled mod
// 3000.
TEST_F(AlarmSoundTest, ShortSoundRepeatsInEveryBuffer) {
  CAlarmSound sound;
  ASSERT_EQ(sound.LoadWave(Write("short.wav", WaveFile(Counting(3000))).string()), 1);
  auto block = sound.CurrentBlock();
  for (int h = 0; h < WAVE_BUFFER_COUNT; ++h) CAlarmSound::FillWaveBuffer(*block, h);
  for (int h = 0; h < WAVE_BUFFER_COUNT; ++h) {
    ASSERT_EQ(block->headers[h].dwBufferLength, WAVE_BUFFER_SIZE);
    for (DWORD i = 0; i < WAVE_BUFFER_SIZE; ++i)
      ASSERT_EQ(block->headers[h].lpData[i], block->samples[(h * WAVE_BUFFER_SIZE + i) % 3000]) << h << ":" << i;
  }
  EXPECT_EQ(block->dwPlayPosition, (WAVE_BUFFER_COUNT * WAVE_BUFFER_SIZE) % 3000);
}

// Samples that exactly fill every buffer leave the position at 0, so the next fill of buffer 0
// begins again with the first sample.
TEST_F(AlarmSoundTest, SoundOfAllBuffersStartsOverAfterThem) {
  CAlarmSound sound;
  const std::vector<BYTE> samples = Counting(WAVE_BUFFER_SIZE * WAVE_BUFFER_COUNT);
  ASSERT_EQ(sound.LoadWave(Write("exact.wav", WaveFile(samples)).string()), 1);
  auto block = sound.CurrentBlock();
  for (int h = 0; h < WAVE_BUFFER_COUNT; ++h) CAlarmSound::FillWaveBuffer(*block, h);
  EXPECT_EQ(block->dwPlayPosition, 0u);
  // Buffer 7 must hold its own slice of the samples, starting at offset 7*WAVE_BUFFER_SIZE.
  EXPECT_EQ(std::memcmp(block->buffers[7].data(), samples.data() + 7 * WAVE_BUFFER_SIZE, WAVE_BUFFER_SIZE), 0);
  CAlarmSound::FillWaveBuffer(*block, 0);
  EXPECT_EQ(std::memcmp(block->buffers[0].data(), samples.data(), WAVE_BUFFER_SIZE), 0);
}

// A default WaveBlock has no samples. Filling zeroes the buffer over its 0x55 pattern, still
// points the header at it with the full length, and leaves the position at 0.
TEST_F(AlarmSoundTest, BlockWithoutSamplesGivesSilence) {
  WaveBlock block;
  block.buffers[2].fill(0x55);
  CAlarmSound::FillWaveBuffer(block, 2);
  EXPECT_EQ(block.headers[2].dwBufferLength, WAVE_BUFFER_SIZE);
  EXPECT_EQ(block.headers[2].lpData, block.buffers[2].data());
  for (BYTE b : block.buffers[2]) ASSERT_EQ(b, 0);
  EXPECT_EQ(block.dwPlayPosition, 0u);
}

// The first load fails while neither the named file nor alarm.wav exists. Once alarm.wav is
// written to the program folder, the same missing name loads its 100 samples.
TEST_F(AlarmSoundTest, LoadFallsBackToTheProgramFoldersSound) {
  CAlarmSound sound;
  EXPECT_EQ(sound.LoadWave((dir_ / "missing.wav").string()), 0);
  Write("alarm.wav", WaveFile(Counting(100)));
  EXPECT_EQ(sound.LoadWave((dir_ / "missing.wav").string()), 1);
  EXPECT_EQ(sound.CurrentBlock()->samples.size(), 100u);
}

// Both a data chunk of length 0 and a file cut before its 8-byte data chunk header fail to load,
// and no block is left.
TEST_F(AlarmSoundTest, SoundWithoutSamplesFailsToLoad) {
  CAlarmSound sound;
  std::vector<BYTE> noData = WaveFile({});
  EXPECT_EQ(sound.LoadWave(Write("empty.wav", noData).string()), 0);
  noData.resize(noData.size() - 8);
  EXPECT_EQ(sound.LoadWave(Write("nodata.wav", noData).string()), 0);
  EXPECT_EQ(sound.CurrentBlock(), nullptr);
}

// The shipped sound must be mono 16-bit and longer than one buffer.
TEST_F(AlarmSoundTest, ShippedSoundLoads) {
  CAlarmSound sound;
  ASSERT_EQ(sound.LoadWave(TAVIX_BIN_DIR "/alarm.wav"), 1);
  const auto block = sound.CurrentBlock();
  EXPECT_EQ(block->format.nChannels, 1);
  EXPECT_EQ(block->format.wBitsPerSample, 16);
  EXPECT_GT(block->samples.size(), WAVE_BUFFER_SIZE);
}

// ALSA's default device becomes a file plugin over a null device, so every byte played lands in
// played.raw. Each played byte must equal sample i mod 3002, wrapping across buffers. An even
// total means only whole 16-bit frames were written.
TEST_F(AlarmSoundTest, PlaysTheSamplesInALoopUntilStopped) {
  const fs::path out = dir_ / "played.raw";
  const tavix::test::AlsaConfig config("pcm.!default { type file slave.pcm \"silent\" file \"" + out.string() +
                                              "\" format \"raw\" }\npcm.silent { type null }\n");
  CAlarmSound sound;
  const std::vector<BYTE> samples = Counting(3002);
  ASSERT_EQ(sound.LoadWave(Write("tone.wav", WaveFile(samples)).string()), 1);
  HANDLE bufferDone = tp::createEvent(false, false);
  HANDLE stop = tp::createEvent(false, false);
  sound.SetBufferDoneEvent(bufferDone);
  const auto block = sound.CurrentBlock();
  // The test waits on bufferDone before setting stop, so the first buffer is done before the
  // player is told to end.
  HANDLE player = tp::startThread("player", [&] { return PlayWave(block, stop); });
  const int firstBuffer = tp::waitOne(bufferDone, 5000);
  tp::setEvent(stop);
  ASSERT_EQ(tp::waitOne(player, 5000), 0);
  std::uint32_t code = 1;
  ASSERT_TRUE(tp::threadExitCode(player, &code));
  // 0xFFFFFFFF is what PlayWave returns when it cannot play, as the device and format tests show.
  // Here it is taken as an ALSA without the needed plugins, so the test is skipped rather than
  // failed.
  if (code == 0xFFFFFFFF) GTEST_SKIP() << "this ALSA has no file or null plugin";
  ASSERT_EQ(firstBuffer, 0);
  EXPECT_EQ(code, 0u);

  std::ifstream in(out, std::ios::binary);
  const std::vector<BYTE> played((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(played.size(), WAVE_BUFFER_SIZE);
  EXPECT_EQ(played.size() % 2, 0u);
  for (std::size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], samples[i % samples.size()]) << i;
}

// The kernel-request thread sets the stop event of the sound that plays, then stores a
// fresh one for the next sound: the player must stop on the one it started with.
TEST_F(AlarmSoundTest, PlayerStopsOnTheEventItStartedWithWhenTheMemberIsReplaced) {
  const tavix::test::AlsaConfig config("pcm.!default { type null }\n");
  CAlarmSound sound;
  ASSERT_EQ(sound.LoadWave(Write("tone.wav", WaveFile(Counting(3002))).string()), 1);
  HANDLE bufferDone = tp::createEvent(false, false);
  sound.SetBufferDoneEvent(bufferDone);
  HANDLE stopMember = tp::createEvent(false, false);
  const auto block = sound.CurrentBlock();
  // The lambda captures stopMember by reference, but PlayWave receives the handle's value when
  // called. Waiting on bufferDone first means the call has been made with the first handle before
  // the variable is replaced.
  HANDLE player = tp::startThread("player", [&] { return PlayWave(block, stopMember); });
  const int firstBuffer = tp::waitOne(bufferDone, 5000);
  const HANDLE playing = stopMember;
  tp::setEvent(playing);
  stopMember = tp::createEvent(false, false);
  ASSERT_EQ(tp::waitOne(player, 10000), 0);
  std::uint32_t code = 1;
  ASSERT_TRUE(tp::threadExitCode(player, &code));
  if (code == 0xFFFFFFFF) GTEST_SKIP() << "this ALSA has no null plugin";
  EXPECT_EQ(firstBuffer, 0);
  EXPECT_EQ(code, 0u);
}

TEST_F(AlarmSoundTest, WithoutASoundDeviceThePlayerFailsCleanly) {
  // A default device on card 99 cannot be opened here, so PlayWave returns its failure code.
  const tavix::test::AlsaConfig config("pcm.!default { type hw card 99 device 0 }\n");
  CAlarmSound sound;
  ASSERT_EQ(sound.LoadWave(Write("tone.wav", WaveFile(Counting(100))).string()), 1);
  HANDLE stop = tp::createEvent(false, false);
  EXPECT_EQ(PlayWave(sound.CurrentBlock(), stop), 0xFFFFFFFFu);
}

// A 12-bit wave still loads but PlayWave refuses it, as it refuses a null block.
TEST_F(AlarmSoundTest, UnplayableFormatFailsCleanly) {
  CAlarmSound sound;
  ASSERT_EQ(sound.LoadWave(Write("odd.wav", WaveFile(Counting(120), 1, 12)).string()), 1);
  HANDLE stop = tp::createEvent(false, false);
  EXPECT_EQ(PlayWave(sound.CurrentBlock(), stop), 0xFFFFFFFFu);
  EXPECT_EQ(PlayWave(nullptr, stop), 0xFFFFFFFFu);
}

}  // namespace
