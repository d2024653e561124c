#pragma once

#include <filesystem>
#include <string_view>

namespace tavix::skin {

// Where a skin picture named as the windows name it ("BMP\\N_VGA_BG.bmp", relative to
// the program folder, '\\' separators) lies on disk: the name joined with '/', or, when
// no file has exactly that name, the file whose path matches it ignoring case. A name
// that matches nothing resolves to the exact path, which then fails to load.
std::filesystem::path ResolveSkinPath(std::string_view name);
std::filesystem::path ResolveSkinPath(std::string_view name, const std::filesystem::path& folder);

}  // namespace tavix::skin
