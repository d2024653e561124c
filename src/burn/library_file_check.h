#pragma once

#include <string>

namespace tavix::burn {

// Why the file cannot be handed to dlopen safely, or empty when it can: it must be a regular ELF
// file of this process's class whose program headers, and the segments they name, lie inside the
// file. A truncated library would otherwise fault inside the dynamic loader.
std::string LibraryFileProblem(const std::string& path);

}  // namespace tavix::burn
