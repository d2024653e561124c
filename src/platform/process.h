#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tavix::platform {

// Starts a program with an argument vector, never through a shell, and does not wait
// for it. Returns false when it could not be started.
using ProcessRunner = std::function<bool(const std::filesystem::path& program, const std::vector<std::string>& args)>;

bool startProcess(const std::filesystem::path& program, const std::vector<std::string>& args);

// Tests replace the runner to see what would be started; an empty runner restores the
// real one.
void setProcessRunner(ProcessRunner runner);

}  // namespace tavix::platform
