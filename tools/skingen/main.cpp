// skingen: draws Tavix's skin and writes every picture as a 24-bit BMP under the given
// program folder ("BMP\\x.bmp" becomes <folder>/BMP/x.bmp).
//   skingen <program folder> [--sheet <contact sheet.png>]
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "bmp_writer.h"
#include "contact_sheet.h"
#include "skin_registry.h"

namespace {

// name is taken by value so its backslashes can be replaced in the copy. This turns a registry
// name such as "BMP\\x.bmp" into nested path parts under folder.
std::filesystem::path PathOf(const std::filesystem::path& folder, std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return folder / name;
}

}  // namespace

int main(int argc, char** argv) {
  // Only two forms are accepted: a folder alone, or a folder followed by --sheet and a file.
  // Anything else exits with 2.
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--sheet")) {
    std::fprintf(stderr, "usage: skingen <program folder> [--sheet <file.png>]\n");
    return 2;
  }
  // The offscreen platform must be set before QGuiApplication is built, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    const tavix::skingen::SkinSet set = tavix::skingen::RenderAllGroups();
    const std::filesystem::path folder = argv[1];
    for (const auto& [name, image] : set.pictures()) {
      const std::filesystem::path path = PathOf(folder, name);
      std::filesystem::create_directories(path.parent_path());
      tavix::skingen::WriteBmp24(image, path);
    }
    // The sheet is written only after all BMPs. If it fails to save, the exit code is 1 but the
    // BMPs stay on disk.
    if (argc == 4 && !tavix::skingen::DrawContactSheet(set).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
      std::fprintf(stderr, "skingen: cannot write %s\n", argv[3]);
      return 1;
    }
    std::printf("skingen: %zu pictures\n", set.pictures().size());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "skingen: %s\n", error.what());
    return 1;
  }
  return 0;
}
