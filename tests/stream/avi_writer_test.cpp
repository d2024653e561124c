/*
 * Tests CAviFileWriter and CAviSaveWriter, which encode pictures as MPEG-4 in AVI files, by
 * reading the results back with ffprobe and ffmpeg run as child processes. runProgram spawns a
 * program and collects its standard output through a pipe, within a 30 s limit. The other helpers
 * parse that output into stream facts, packet key-frame flags and a decoded first frame. Test
 * pictures are bottom-up BGR with a light upper half and a dark lower half, so a flipped encode
 * shows. The message-box sink is redirected into a vector to check the notices a failure raises.
 * Tests that need ffprobe are skipped when it is not at its fixed path.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"
#include "stream/avi_file_writer.h"
#include "stream/avi_save_writer.h"
#include "stream/mpeg4_encoder_library.h"

using tavix::stream::kAviAppendFailed;
using tavix::stream::kAviAppendOk;

// POSIX leaves environ for the program to declare; posix_spawn passes it so the child inherits
// this environment.
extern char** environ;

namespace {

using tavix::stream::DibBitmap;
namespace fs = std::filesystem;

// Runs a program with an argument vector and returns its standard output; nothing when
// it cannot be started, fails, or takes longer than 30 s.
std::optional<std::string> runProgram(const std::vector<std::string>& argv) {
  int pipeFds[2];
  // O_CLOEXEC keeps both pipe ends out of the child except the write end dup2'd onto its stdout,
  // since the duplicate does not carry the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end at once; otherwise read would never see end of file after the
  // child exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return std::nullopt;
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd pfd{pipeFds[0], POLLIN, 0};
    // A poll that times out or is interrupted loops back to recheck the deadline.
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    // A read of 0 is end of file: the child has closed its stdout, normally by exiting.
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  // A child still running at the deadline is killed, so the waitpid below cannot block forever.
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a normal exit with status 0 yields output; anything read from a timed-out or failed run
  // is discarded.
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Fixed install paths; the tests check these with access rather than searching PATH.
const char* kFfprobe = "/usr/bin/ffprobe";
const char* kFfmpeg = "/usr/bin/ffmpeg";

// What an independent reader sees in a file: "key=value" lines of ffprobe.
std::map<std::string, std::string> probe(const fs::path& file) {
  // -count_frames makes ffprobe decode the stream, so nb_read_frames counts the frames it could
  // actually read, beside the nb_frames the container claims.
  const auto out = runProgram({kFfprobe, "-v", "error", "-count_frames", "-show_entries",
                               "format=nb_streams:stream=codec_type,codec_name,width,height,nb_frames,"
                               "nb_read_frames,r_frame_rate",
                               "-of", "default=noprint_wrappers=1", file.string()});
  std::map<std::string, std::string> fields;
  if (!out) return fields;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    // Lines without '=' are ignored; a repeated key keeps the last value seen.
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

// The key-frame flags of the file's packets, "K" or "_" each.
std::string keyFrameFlags(const fs::path& file) {
  const auto out = runProgram({kFfprobe, "-v", "error", "-show_entries", "packet=flags", "-of", "csv=p=0", file.string()});
  std::string flags;
  if (!out) return flags;
  std::istringstream lines(*out);
  // An empty line becomes '?', so each packet adds exactly one character and the string's length
  // is the packet count.
  for (std::string line; std::getline(lines, line);) flags += line.empty() ? '?' : line[0];
  return flags;
}

// The first frame decoded to top-down BGR rows.
std::optional<std::string> firstFrameBgr(const fs::path& file) {
  // Writing to "-" sends the raw frame to stdout, where runProgram collects it as width*height*3
  // bytes.
  return runProgram({kFfmpeg, "-v", "error", "-i", file.string(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                     "bgr24", "-"});
}

// Bottom-up BGR rows: the upper half light, the lower half dark, so a flipped picture
// shows.
std::vector<BYTE> splitPicture(int width, int height, std::size_t stride, int bytesPerPixel) {
  // Rows start stride bytes apart; any padding beyond width*bytesPerPixel stays 0.
  std::vector<BYTE> pixels(stride * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    const bool upper = row >= height / 2;  // bottom-up: later rows are higher
    for (int x = 0; x < width; ++x) {
      BYTE* p = &pixels[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x * bytesPerPixel)];
      p[0] = p[1] = p[2] = upper ? 220 : 30;
    }
  }
  return pixels;
}

DibBitmap splitBitmap(int width, int height, WORD bits) {
  DibBitmap b;
  b.width = width;
  b.height = height;
  b.bitsPerPixel = bits;
  // The stride comes from DibBitmap itself, so the pixels follow its row layout; bits/8 gives 3 or
  // 4 bytes per pixel.
  b.bits = splitPicture(width, height, b.stride(), bits / 8);
  return b;
}

class AviWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  static bool haveFfprobe() { return access(kFfprobe, X_OK) == 0; }

  // The picture's brightness at its top and bottom rows, as a reader decodes it.
  void expectUprightPicture(const fs::path& file, int width, int height) {
    // Without ffmpeg the orientation check is passed over.
    if (access(kFfmpeg, X_OK) != 0) return;
    const auto frame = firstFrameBgr(file);
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->size(), static_cast<std::size_t>(width * height * 3));
    // Reads the first byte of the middle pixel of a row. The decoder gives top-down rows, so row 1
    // must be light and row height-2 dark. These rows keep clear of the picture's edges and the
    // light/dark boundary, and the tolerance of 12 allows for lossy encoding.
    const auto at = [&](int row) { return static_cast<BYTE>((*frame)[static_cast<std::size_t>(row * width * 3 + width / 2 * 3)]); };
    EXPECT_NEAR(at(1), 220, 12);
    EXPECT_NEAR(at(height - 2), 30, 12);
  }

  tavix::test::TempFolder temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(AviWriterTest, RawPicturesBecomeAnMpeg4StreamAtOneFramePerSecond) {
  if (!haveFfprobe()) GTEST_SKIP() << "ffprobe is not installed";
  const auto pixels = splitPicture(64, 48, 64 * 3, 3);
  std::vector<std::string> notices;
  // Any notice raised during a recording that should succeed would land in notices.
  tavix::platform::setMessageBoxSink([&](std::string_view text) { notices.emplace_back(text); });
  {
    CAviFileWriter writer(dir_ / "raw.avi");
    // AppendRaw takes width, height, tightly packed bottom-up pixels and bits per pixel.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(writer.AppendRaw(64, 48, pixels, 24), kAviAppendOk) << i;
    EXPECT_EQ(writer.state(), CAviFileWriter::kWriting);
    EXPECT_EQ(writer.framesWritten(), 20u);
  }
  // The writer was destroyed at the end of the block above, finishing the file before it is
  // probed.
  tavix::platform::setMessageBoxSink({});
  EXPECT_TRUE(notices.empty());
  auto info = probe(dir_ / "raw.avi");
  EXPECT_EQ(info["nb_streams"], "1");
  EXPECT_EQ(info["codec_type"], "video");
  EXPECT_EQ(info["codec_name"], "mpeg4");
  EXPECT_EQ(info["width"], "64");
  EXPECT_EQ(info["height"], "48");
  EXPECT_EQ(info["nb_frames"], "20");
  EXPECT_EQ(info["nb_read_frames"], "20");
  EXPECT_EQ(info["r_frame_rate"], "1/1");
  // A key frame every 15 frames.
  EXPECT_EQ(keyFrameFlags(dir_ / "raw.avi"), "K______________K____");
  expectUprightPicture(dir_ / "raw.avi", 64, 48);
}

// Width 50 gives 24-bit rows of 150 bytes, so DibBitmap's stride may pad them. Both 24- and 32-bit
// bitmaps must encode at their true size and come out upright.
TEST_F(AviWriterTest, BitmapsWithPaddedRowsAndAnOddWidth) {
  if (!haveFfprobe()) GTEST_SKIP() << "ffprobe is not installed";
  for (const WORD bits : {WORD{24}, WORD{32}}) {
    const auto name = dir_ / ("bitmap" + std::to_string(bits) + ".avi");
    const auto bitmap = splitBitmap(50, 30, bits);
    {
      CAviFileWriter writer(name);
      for (int i = 0; i < 3; ++i) ASSERT_EQ(writer.AppendBitmap(bitmap), kAviAppendOk);
    }
    auto info = probe(name);
    EXPECT_EQ(info["codec_name"], "mpeg4") << bits;
    EXPECT_EQ(info["width"], "50") << bits;
    EXPECT_EQ(info["height"], "30") << bits;
    EXPECT_EQ(info["nb_read_frames"], "3") << bits;
    expectUprightPicture(name, 50, 30);
  }
}

// A change of size, and a buffer of 100 bytes where 32*32*3 = 3072 are needed, are refused without
// closing the writer. Only the two matching frames reach the file.
TEST_F(AviWriterTest, APictureOfAnotherSizeIsRefusedAndTheFileGoesOn) {
  if (!haveFfprobe()) GTEST_SKIP() << "ffprobe is not installed";
  const auto small = splitPicture(32, 32, 32 * 3, 3);
  const auto large = splitPicture(64, 64, 64 * 3, 3);
  {
    CAviFileWriter writer(dir_ / "sizes.avi");
    EXPECT_EQ(writer.AppendRaw(32, 32, small, 24), kAviAppendOk);
    EXPECT_EQ(writer.AppendRaw(64, 64, large, 24), kAviAppendFailed);
    EXPECT_EQ(writer.AppendRaw(32, 32, std::span<const BYTE>(small.data(), 100), 24), kAviAppendFailed);
    EXPECT_EQ(writer.AppendRaw(32, 32, small, 24), kAviAppendOk);
  }
  EXPECT_EQ(probe(dir_ / "sizes.avi")["nb_read_frames"], "2");
}

// The writer shows the single notice "Error" and moves to kClosed. Later frames are refused
// without another notice.
TEST_F(AviWriterTest, AFileThatCannotBeMadeShowsTheErrorAndClosesTheWriter) {
  const auto pixels = splitPicture(16, 16, 16 * 3, 3);
  std::vector<std::string> notices;
  tavix::platform::setMessageBoxSink([&](std::string_view text) { notices.emplace_back(text); });
  CAviFileWriter writer(dir_ / "no-such-folder" / "x.avi");
  EXPECT_EQ(writer.AppendRaw(16, 16, pixels, 24), kAviAppendFailed);
  EXPECT_EQ(writer.state(), CAviFileWriter::kClosed);
  EXPECT_EQ(writer.AppendRaw(16, 16, pixels, 24), kAviAppendFailed);
  tavix::platform::setMessageBoxSink({});
  EXPECT_EQ(notices, std::vector<std::string>{"Error"});
}

TEST_F(AviWriterTest, PicturesNoStreamCanDescribeAreRefusedBeforeAnyFileIsMade) {
  struct Case {
    int width, height, bits;
    std::size_t bytes;
  };
  // Each case is refused before any file is opened: zero width, width 40000, 16 bits per pixel,
  // 191 bytes where 8*8*3 = 192 are needed, and a negative width. AppendBitmap refuses the same
  // 40000 width, the writer stays kNotStarted, and no file exists.
  const Case cases[] = {{0, 1, 24, 0}, {40000, 1, 24, 120000}, {8, 8, 16, 128}, {8, 8, 24, 191}, {-8, 8, 24, 192}};
  CAviFileWriter writer(dir_ / "refused.avi");
  std::vector<BYTE> buffer(120000, 0);
  for (const auto& c : cases) {
    EXPECT_EQ(writer.AppendRaw(c.width, c.height, std::span<const BYTE>(buffer.data(), c.bytes), c.bits),
              kAviAppendFailed)
        << c.width << "x" << c.height;
  }
  DibBitmap tooWide;
  tooWide.width = 40000;
  tooWide.height = 1;
  tooWide.bits.resize(120000);
  EXPECT_EQ(writer.AppendBitmap(tooWide), kAviAppendFailed);
  EXPECT_EQ(writer.state(), CAviFileWriter::kNotStarted);
  EXPECT_FALSE(fs::exists(dir_ / "refused.avi"));
}

// The existing movie.avi is left untouched; the recording goes to movie_1.avi, which fileName
// reports.
TEST_F(AviWriterTest, ATakenNameGetsANumberedSuffix) {
  std::ofstream(dir_ / "movie.avi") << "older recording";
  const auto pixels = splitPicture(16, 16, 16 * 3, 3);
  fs::path written;
  {
    CAviFileWriter writer(dir_ / "movie.avi");
    ASSERT_EQ(writer.AppendRaw(16, 16, pixels, 24), kAviAppendOk);
    written = writer.fileName();
  }
  EXPECT_EQ(written, dir_ / "movie_1.avi");
  std::ifstream old(dir_ / "movie.avi");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "older recording");
  if (haveFfprobe()) {
    EXPECT_EQ(probe(written)["nb_read_frames"], "1");
  }
}

// CAviSaveWriter marks every frame as a key frame and takes its rate from AddFrame's second
// argument: 25.0 reads back as r_frame_rate 25/1.
TEST_F(AviWriterTest, SaveWriterKeysEveryFrameAtTheGivenRate) {
  if (!haveFfprobe()) GTEST_SKIP() << "ffprobe is not installed";
  const auto bitmap = splitBitmap(40, 24, 24);
  const auto other = splitBitmap(48, 24, 24);
  {
    CAviSaveWriter writer(dir_ / "save.avi");
    EXPECT_TRUE(writer.IsEnabled());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(writer.AddFrame(bitmap, 25.0f));
    // The first frame fixed the size; another size is skipped and the writer stays on.
    EXPECT_FALSE(writer.AddFrame(other, 25.0f));
    EXPECT_TRUE(writer.IsEnabled());
    EXPECT_TRUE(writer.AddFrame(bitmap, 25.0f));
  }
  auto info = probe(dir_ / "save.avi");
  EXPECT_EQ(info["codec_name"], "mpeg4");
  EXPECT_EQ(info["width"], "40");
  EXPECT_EQ(info["height"], "24");
  EXPECT_EQ(info["nb_frames"], "5");
  EXPECT_EQ(info["nb_read_frames"], "5");
  EXPECT_EQ(info["r_frame_rate"], "25/1");
  EXPECT_EQ(keyFrameFlags(dir_ / "save.avi"), "KKKKK");
  expectUprightPicture(dir_ / "save.avi", 40, 24);
}

// With a size given to the constructor, a frame of another size is refused even as the first
// frame. A rate of 0 is written as rate 1 on scale 100, which reads back as 1/100.
TEST_F(AviWriterTest, SaveWriterWithAWantedSizeAndARateOfZero) {
  if (!haveFfprobe()) GTEST_SKIP() << "ffprobe is not installed";
  {
    CAviSaveWriter writer(dir_ / "wanted.avi", 40, 24);
    EXPECT_FALSE(writer.AddFrame(splitBitmap(48, 24, 32), 0.0f));
    EXPECT_TRUE(writer.IsEnabled());
    EXPECT_TRUE(writer.AddFrame(splitBitmap(40, 24, 32), 0.0f));
    EXPECT_TRUE(writer.AddFrame(splitBitmap(40, 24, 32), 0.0f));
  }
  auto info = probe(dir_ / "wanted.avi");
  EXPECT_EQ(info["nb_read_frames"], "2");
  EXPECT_EQ(info["r_frame_rate"], "1/100");  // rate 1 on scale 100
}

// A failed start disables the writer for good: once the folder exists, AddFrame still fails and no
// file appears.
TEST_F(AviWriterTest, SaveWriterIsDisabledByAFailure) {
  CAviSaveWriter writer(dir_ / "no-such-folder" / "x.avi");
  EXPECT_FALSE(writer.AddFrame(splitBitmap(16, 16, 24), 10.0f));
  EXPECT_FALSE(writer.IsEnabled());
  fs::create_directories(dir_ / "no-such-folder");
  EXPECT_FALSE(writer.AddFrame(splitBitmap(16, 16, 24), 10.0f));
  EXPECT_FALSE(fs::exists(dir_ / "no-such-folder" / "x.avi"));
}

// Without the encoder library no compressed file can start: the writer fails as any failed start
// does, trace.log says which library the loader could not open and why, and no file is left.
TEST_F(AviWriterTest, AMissingEncoderLibraryIsTracedAndLeavesNoFile) {
  // The library name is swapped for one that cannot load and put back at the end, so later tests
  // get the real encoder.
  const std::string installed = tavix::stream::Mpeg4EncoderLibraryName();
  const std::string missing = "libtavix-no-such-encoder.so.1";
  tavix::stream::SetMpeg4EncoderLibraryName(missing);
  // Traces go to trace.log in the temporary folder, read back below.
  InitTraceLog(300, temp_.folder());
  std::vector<std::string> notices;
  tavix::platform::setMessageBoxSink([&](std::string_view text) { notices.emplace_back(text); });
  const auto pixels = splitPicture(16, 16, 16 * 3, 3);
  {
    CAviFileWriter writer(dir_ / "compressed.avi");
    EXPECT_EQ(writer.AppendRaw(16, 16, pixels, 24), kAviAppendFailed);
    EXPECT_EQ(writer.state(), CAviFileWriter::kClosed);
    CAviSaveWriter saver(dir_ / "saved.avi");
    EXPECT_FALSE(saver.AddFrame(splitBitmap(16, 16, 24), 10.0f));
    EXPECT_FALSE(saver.IsEnabled());
  }
  tavix::platform::setMessageBoxSink({});
  CloseTraceLog();
  tavix::stream::SetMpeg4EncoderLibraryName(installed);
  // Only one notice is shown although both writers failed to start, while the trace below holds an
  // entry for each.
  EXPECT_EQ(notices, std::vector<std::string>{"Error"});
  std::vector<fs::path> left;
  // Neither writer may leave any .avi behind.
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().extension() == ".avi") left.push_back(entry.path());
  EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
  const std::string trace = tavix::test::readFile(dir_ / "trace.log");
  // One entry per failed start, each naming the library and the loader's reason.
  const std::string entry = "MPEG-4 encoder library " + missing + " not loaded: " + missing +
                            ": cannot open shared object file: No such file or directory\r\n";
  // Each trace entry ends in CRLF.
  EXPECT_EQ(trace, entry + entry);
}

}  // namespace
