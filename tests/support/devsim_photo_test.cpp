/*
 * Checks the simulator's "photo" picture. The first streamed frame must hold a JPEG of the
 * expected size, within a byte range, and identical across two separate runs. Unknown picture or
 * size options must stop the start. libjpeg-turbo reads the JPEG header to get width and height.
 */
#include <turbojpeg.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/devsim_fixture.h"
#include "support/loopback_client.h"

namespace tavix::testsupport {
namespace {

// The first frame's JPEG of a new-header stream.
std::string firstJpeg(const Devsim& devsim) {
  auto session = replyItem(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").body, "Session-ID");
  // NEWHR=1 selects the new-header stream whose frame layout `firstJpeg` reads below.
  exchange(devsim.port(), "/Getdeviceinfo.cgi?Cookie=" + session + "&RES=0&QUA=0&NEWHR=1");
  LoopbackConnection video(devsim.port());
  video.send(clientRequestText("/Getvideo.cgi?Cookie=" + session));
  const std::string bytes = video.read(200000);
  if (bytes.size() < 8) return {};
  // Bytes 2 and 3 are read as a little-endian JPEG length, so 0x10 then 0x5E gives 24080. The JPEG
  // is found by its start bytes and cut to that length; if the frame is under 8 bytes or the JPEG
  // runs past what was read, the result is empty.
  const std::size_t length = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
  const std::size_t start = bytes.find("\xFF\xD8\xFF\xDB");
  if (start == std::string::npos || start + length > bytes.size()) return {};
  return bytes.substr(start, length);
}

TEST(DevsimPhotoPicture, StreamsACameraSizedJpegThatIsTheSameEveryRun) {
  struct Case {
    const char* size;  // nullptr: the model's own
    int width;
    int height;
    std::size_t fewest;
    std::size_t most;
  };
  const Case cases[] = {{nullptr, 704, 240, 18000, 36000}, {"704x480", 704, 480, 36000, 65000}};
  // Freed on every way out of the test, a failed assertion included.
  const std::unique_ptr<void, int (*)(tjhandle)> decoderHandle(tjInitDecompress(), tjDestroy);
  tjhandle decoder = decoderHandle.get();
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--model", "K47R", "--fps", "0", "--frames", "1", "--quality", "75",
                                     "--picture", "photo"};
    if (c.size) args.insert(args.end(), {"--picture-size", c.size});
    std::string jpegs[2];
    // Two fresh simulators with the same arguments, so the check at 815 compares separate runs.
    for (auto& jpeg : jpegs) {
      Devsim devsim(args);
      ASSERT_TRUE(devsim.started());
      jpeg = firstJpeg(devsim);
    }
    ASSERT_FALSE(jpegs[0].empty()) << c.width << "x" << c.height;
    EXPECT_EQ(jpegs[0], jpegs[1]) << "the picture must not depend on the run";
    EXPECT_GE(jpegs[0].size(), c.fewest);
    EXPECT_LE(jpegs[0].size(), c.most);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    // Only the header is decoded, enough to check width and height against the case.
    ASSERT_EQ(tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(jpegs[0].data()), jpegs[0].size(),
                                  &width, &height, &subsampling, &colourspace),
              0);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

TEST(DevsimPhotoPicture, RefusesAnUnknownPictureOrSize) {
  // Bad cases are an unknown picture, a size without a height, a height of 8, and a width of 0.
  // None may report a port.
  for (const auto& bad : {std::vector<std::string>{"--picture", "film"}, {"--picture-size", "704"},
                          {"--picture-size", "704x8"}, {"--picture-size", "0x480"}}) {
    Devsim devsim(bad);
    EXPECT_FALSE(devsim.started()) << bad[0] << " " << bad[1];
  }
}

}  // namespace
}  // namespace tavix::testsupport
