#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/ini_file.h"
#include "settings/ini_settings.h"

// Feeds any bytes to the Setting.ini reader, reads every key the program reads, writes
// one, and checks that a rewritten file reads back what was written and is stable.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tavix::settings::IniFile;
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  IniFile ini = IniFile::parse(image);
  const std::string_view section = CIniSettings::kKeyTable[CIniSettings::kSlotSection];

  for (int slot = 1; slot < CIniSettings::kSlotCount; ++slot) {
    const std::string_view key = CIniSettings::kKeyTable[slot];
    if (ini.getString(section, key, "").size() >= IniFile::kTextBufferSize) std::abort();
    ini.getInt(section, key, 0);
  }

  // A value of letters and digits taken from the input, so it reads back unchanged.
  std::string value;
  for (const char c : image.substr(0, 64))
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) value += c;
  const std::string_view key = CIniSettings::kKeyTable[1 + size % (CIniSettings::kSlotCount - 1)];
  if (key.empty()) return 0;
  ini.setString(section, key, value);

  const std::string text = ini.text();
  const IniFile reread = IniFile::parse(text);
  if (reread.find(section, key) != value) std::abort();
  if (reread.text() != text) std::abort();
  return 0;
}
