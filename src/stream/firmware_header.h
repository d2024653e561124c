#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "platform/types.h"

namespace tavix::stream {

// Checks the head of a firmware file: three fields closed by ';' (maker, model,
// version) within its first 100 bytes. -1 when the maker is not "Norvane", the model is
// not "QN519V" or the fields are not all there; -2 unless the file's four version
// characters are greater than `deviceVersion`'s; otherwise 0, with the length of the
// three fields in `headerLength`.
int CheckFirmwareHeader(std::span<const BYTE> head, std::string_view deviceVersion, DWORD& headerLength);

// The same on the file's first 100 bytes; -1 when the file cannot be read.
int CheckFirmwareHeader(const std::filesystem::path& file, std::string_view deviceVersion, DWORD& headerLength);

}  // namespace tavix::stream
