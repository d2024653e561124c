#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "stream/record_file.h"

// An independent reader of record files: it checks the header, every frame record
// (mask, sequence, magic, end-mark offset, check sum, end mark) and the index against
// the frames it found, and keeps what it read for the tests to compare.
struct LmrFrame {
  DWORD offset = 0;
  DWORD mask = 0;
  DWORD sequence = 0;
  WORD width = 0;
  WORD height = 0;
  DWORD timeStamp = 0;
  BYTE channel = 0;
  bool noPicture = false;
  std::vector<BYTE> bytes;
};

struct LmrFile {
  RecordFileHeader header;
  std::vector<LmrFrame> frames;
  std::vector<DWORD> index;
  // Empty when the file is well formed; otherwise what was wrong first.
  std::string error;
};

LmrFile ReadLmr(const std::filesystem::path& path);
