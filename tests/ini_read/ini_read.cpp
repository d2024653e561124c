// Prints keys of one section of an initialisation file as the program reads them, so a script's
// tests check its writing against the program's own reading: ini_read FILE SECTION KEY...
// One line per key: "KEY=VALUE", or "KEY" alone when the program finds no such key. Exits 2 when
// the file was not read whole.
#include <cstdio>
#include <string>

#include "settings/ini_file.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: ini_read FILE SECTION KEY...\n", stderr);
    return 2;
  }
  using tavix::settings::IniFile;
  const IniFile ini = IniFile::load(argv[1]);
  for (int i = 3; i < argc; ++i) {
    const auto value = ini.find(argv[2], argv[i]);
    std::printf("%s%s%s\n", argv[i], value ? "=" : "", value ? value->c_str() : "");
  }
  return ini.fileHeld() == IniFile::FileHeld::kNotWhole ? 2 : 0;
}
