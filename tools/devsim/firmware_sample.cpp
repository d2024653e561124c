/*
 * Writes the sample firmware files for the simulated model into a folder: three component files
 * filled with fixed byte patterns, plus KERNEL.BIN, which wraps the same three patterns as typed
 * records.
 */
#include "firmware_sample.h"

#include <cstdint>
#include <filesystem>

#include "own_files.h"

namespace tavix::devsim {
namespace {

// Byte i is (i * 31 + seed) mod 256, so each seed gives a repeatable pattern.
std::string pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed)) & 0xFF);
  return bytes;
}

// A four-byte little-endian header holds the payload size shifted left by 4, with the type in the
// low 4 bits. A 30000-byte payload of type 0 gives 480000 = 0x75300, written as 00 53 07 00.
std::string record(int type, const std::string& payload) {
  const std::uint32_t header = static_cast<std::uint32_t>(payload.size()) << 4 | static_cast<std::uint32_t>(type);
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(header >> (8 * i)));
  return bytes + payload;
}

// With no model set, K41R is assumed, which gives KERNEL16.BIN.
std::string kernelName(const Options& options) {
  const std::string_view model = options.model ? options.model->name : "K41R";
  if (model == "K43R") return "KERNEL8.BIN";
  if (model == "K45R") return "KERNEL4.BIN";
  return "KERNEL16.BIN";
}

}  // namespace

bool writeFirmwareSample(const Options& options, const std::string& folder, std::string& error) {
  std::error_code ignored;
  // An error creating the folder is ignored here. It then shows up as the first writeOwnFile
  // failure.
  std::filesystem::create_directories(folder, ignored);
  const std::pair<std::string, std::string> files[] = {
      {kernelName(options), pattern(200000, 1)},
      {"BOOT.BIN", pattern(30000, 2)},
      {"HTML.BIN", pattern(50000, 3)},
      {"KERNEL.BIN", record(1, pattern(200000, 1)) + record(0, pattern(30000, 2)) + record(4, pattern(50000, 3))},
  };
  for (const auto& [name, bytes] : files) {
    std::string reason;
    if (!writeOwnFile((std::filesystem::path(folder) / name).string(), bytes, reason)) {
      error = "cannot write " + reason;
      return false;
    }
  }
  return true;
}

}  // namespace tavix::devsim
