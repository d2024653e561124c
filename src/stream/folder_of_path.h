#pragma once

#include <string>
#include <string_view>

namespace tavix::stream {

// The text before the last '/' of a path (of which at most 255 characters are read);
// empty when the path has no '/' or only a leading one.
std::string FolderOfPath(std::string_view path);

}  // namespace tavix::stream
