/*
 * Checks that FolderOfPath keeps the text before the last slash, gives an empty string with no
 * slash or only a leading one, and looks only within the first 255 characters.
 */
#include "stream/folder_of_path.h"

#include <gtest/gtest.h>

#include <string>

using tavix::stream::FolderOfPath;

namespace {

TEST(FolderOfPath, CutsAtTheLastSlash) {
  struct Case {
    std::string path;
    std::string want;
  };
  const Case cases[] = {
      {"/home/user/rec/file.lmr", "/home/user/rec"},
      {"rec/file.lmr", "rec"},
      {"/file.lmr", ""},
      {"file.lmr", ""},
      {"", ""},
      {"a/b/", "a/b"},
      {std::string(300, 'x') + "/tail", ""},  // the slash lies beyond the 255 characters read
      {std::string(200, 'x') + "/" + std::string(100, 'y'), std::string(200, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderOfPath(c.path), c.want) << c.path;
}

}  // namespace
