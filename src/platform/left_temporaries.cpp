/*
 * Deletes the new files replaceFile left behind. It resolves the links of the path, lists the
 * folder of the file they lead to, and unlinks every regular file named newFileNamePrefix of that
 * file's name plus exactly six ASCII letters or digits. A link chain that cannot be resolved, or a
 * folder that cannot be listed, ends the call quietly.
 */
#include "platform/left_temporaries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_io.h"

namespace tavix::platform {
namespace {

// What mkstemp puts in place of replaceFile's "XXXXXX".
constexpr std::size_t kTemporaryTailSize = 6;

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isTemporaryOf(std::string_view name, std::string_view prefix) {
  // For "a.ini", the name ".a.ini.tavix-save-Q3xZ9k" matches. A tail of five or seven characters,
  // or one containing a dot, does not.
  if (name.size() != prefix.size() + kTemporaryTailSize || !name.starts_with(prefix)) return false;
  const std::string_view tail = name.substr(prefix.size());
  return std::all_of(tail.begin(), tail.end(), isLetterOrDigit);
}

}  // namespace

void removeLeftTemporaries(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> file = fileBehindLinks(path);
  if (!file) return;
  const std::filesystem::path folder = file->parent_path().empty() ? "." : file->parent_path();
  const std::string prefix = newFileNamePrefix(file->filename().string());
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::filesystem::path found = entry->path();
    if (!isTemporaryOf(found.filename().string(), prefix)) continue;
    struct stat info {};
    // lstat is used so that a link, folder or pipe with a matching name is left in place.
    if (::lstat(found.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(found.c_str());
  }
}

}  // namespace tavix::platform
