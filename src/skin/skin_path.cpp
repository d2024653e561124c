/*
 * Turns a skin picture name into a disk path: the name is split on either separator, tried as an
 * exact path below the folder, and otherwise walked one part at a time, each part matched against
 * the folder's entries ignoring case.
 */
#include "skin/skin_path.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <vector>

#include "platform/folders.h"

namespace tavix::skin {
namespace {

// Empty parts are dropped, so doubled, leading or trailing separators do not matter:
// "BMP\\N_VGA_BG.bmp" gives {"BMP", "N_VGA_BG.bmp"}.
std::vector<std::string> splitName(std::string_view name) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Folds case one byte at a time through the C locale's tolower; the cast keeps bytes above 127
  // from reaching it as negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The entry of `folder` named `part`, exactly when present, else ignoring case.
bool findEntry(const std::filesystem::path& folder, const std::string& part, std::filesystem::path& found) {
  std::error_code error;
  if (std::filesystem::exists(folder / part, error)) {
    found = folder / part;
    return true;
  }
  // An error opening or advancing the listing ends the search as not found.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (sameIgnoringCase(it->path().filename().string(), part)) {
      found = it->path();
      return true;
    }
  }
  return false;
}

}  // namespace

std::filesystem::path ResolveSkinPath(std::string_view name) {
  return ResolveSkinPath(name, platform::programFolder());
}

std::filesystem::path ResolveSkinPath(std::string_view name, const std::filesystem::path& folder) {
  // An empty name leaves parts empty, so the folder itself comes back when it exists.
  const auto parts = splitName(name);
  std::filesystem::path exact = folder;
  for (const auto& part : parts) exact /= part;
  std::error_code error;
  if (std::filesystem::exists(exact, error)) return exact;

  std::filesystem::path current = folder;
  for (const auto& part : parts) {
    std::filesystem::path next;
    // A single unmatched part abandons the walk and returns the exact path.
    if (!findEntry(current, part, next)) return exact;
    current = std::move(next);
  }
  return current;
}

}  // namespace tavix::skin
