#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace tavix::test {

// A fresh folder under the system's temporary folder, or under `base`, removed with everything in it.
class TempFolder {
 public:
  TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}
  explicit TempFolder(const std::filesystem::path& base) {
    std::string pattern = (base / kName).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when no folder could be made.
  const std::filesystem::path& path() const { return path_; }
  // The folder as the program keeps folders: ending in '/'.
  std::string folder() const { return path_.string() + "/"; }

  // The folder's name beneath its base, kept short for the paths tests make beneath it.
  static constexpr std::string_view kName = "tavix-t-XXXXXX";

 private:
  std::filesystem::path path_;
};

// Where a test that runs a step as another user makes its folder: the system's temporary folder when
// others may pass through it and every folder above it, /tmp when not (a TMPDIR made by mktemp -d is
// its owner's alone), so the step is refused only where the test means it to be.
inline std::filesystem::path temporaryFolderOthersReach() {
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (std::filesystem::path above = temporary; !above.empty() && above != above.root_path();
       above = above.parent_path()) {
    struct stat info {};
    if (::stat(above.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return "/tmp";
  }
  return temporary;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace tavix::test
