#pragma once

#include <filesystem>

namespace tavix::platform {

// Removes the new files that replaceFile made beside the file the links of `path` lead to and a
// copy killed in the middle of its save left there (newFileNamePrefix and six letters or digits).
// Only regular files of exactly that name are removed: a file the user keeps beside it
// ("<name>.backup", "<name>.bad123" kept aside) never has one. For a save under a lock every copy
// takes around its writes of that file, so no other copy is writing one of them meanwhile.
void removeLeftTemporaries(const std::filesystem::path& path);

}  // namespace tavix::platform
