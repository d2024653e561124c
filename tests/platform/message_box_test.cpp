/*
 * Checks that showMessageBox hands its text to the installed message-box sink, and to the
 * diagnostic sink while no box sink is installed.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/thread.h"

using namespace tavix::platform;

TEST(MessageBox, GoesToTheInstalledBoxElseToTheDiagnosticSink) {
  std::vector<std::string> boxes, diagnostics;
  setDiagnosticSink([&](const std::string& text) { diagnostics.push_back(text); });
  showMessageBox("no box yet");
  setMessageBoxSink([&](std::string_view text) { boxes.emplace_back(text); });
  showMessageBox("Open device control file is failed");
  // Both sinks are cleared before the vectors they capture go out of scope, so later tests cannot
  // write into them.
  setMessageBoxSink(nullptr);
  setDiagnosticSink(nullptr);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"no box yet"});
  EXPECT_EQ(boxes, std::vector<std::string>{"Open device control file is failed"});
}
