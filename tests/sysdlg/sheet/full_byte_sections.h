#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::test {

// How a full section image sets its bytes: printable ASCII only (every text is valid UTF-8 and
// fills its field), or bytes 0x80-0xFF in an order that is never UTF-8 (every number reads near
// the top of its type).
enum class ByteFill { Letters, High };

// A configuration section of `size` bytes with no zero byte: no text has a terminator and every
// number, switch and code lies outside what its control can show.
std::vector<unsigned char> FullByteSection(std::size_t size, ByteFill fill);

// A device whose sections are served full: its model, firmware and any further simulator arguments.
struct FullByteDevice {
  std::string model;
  std::string firmware;
  std::vector<std::string> extra;
};

// Whether the device is a recorder (its sections and pages differ from the other families').
bool IsFullByteRecorder(const FullByteDevice& device);

// A multi-channel and a single-channel recorder, K47R, P20T and an H6N model, each on both sides of
// every firmware gate their pages use.
const std::vector<FullByteDevice>& FullByteDevices();

// The simulator arguments for the device with every section its family keeps written full into
// `folder` (INF aside: it names the device the sheet is for); a recorder's date and record settings
// are all outside what the pages' controls show.
std::vector<std::string> FullByteArgs(const FullByteDevice& device, ByteFill fill, const std::filesystem::path& folder);

// The image FullByteArgs served for this section.
std::string FullByteImage(std::string_view section, ByteFill fill);

}  // namespace tavix::test
