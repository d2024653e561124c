/*
 * Parses one command line, attaches it to a device record whose parameters are all 0x5A, and
 * builds a body with bus 3 and flags from the first byte; any built body must fit kRS485BodyMax.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ptz/ctrl_file.h"
#include "ptz/rs485_body.h"

using tavix::ptz::BuildRS485Body;
using tavix::ptz::kRS485BodyMax;
using tavix::ptz::RS485Fill;

// Feeds arbitrary CtrlFile.ini command lines to the RS-485 body builder; the first byte
// chooses the variant flags.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  CtrlFileDeviceRecord record;
  record.parameters.fill(0x5A);
  CtrlFileCommand command;
  ParseCtrlCommand(command, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  command.owner = &record;
  RS485Fill fill;
  fill.kind2Bus = 3;
  fill.retrEnable = (data[0] & 1) != 0;
  fill.presetMode = (data[0] & 2) != 0;
  const auto body = BuildRS485Body(command, data[0], fill);
  // The first byte states the length less 3: a first byte of 5 requires an 8-byte body.
  if (body && (body->size() > kRS485BodyMax || body->size() != static_cast<std::size_t>((*body)[0]) + 3)) {
    __builtin_trap();
  }
  return 0;
}
