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

// Starts `program` with `args` and `environment` (the caller's when null), never through a
// shell, in a session of its own (no controlling terminal) with /dev/null as its standard
// input, SIGPIPE and SIGXFSZ at their default actions whatever this program ignores, and reaps it
// when it ends; its process id, or 0 when
// it could not be started. startProcess's own runner.
int spawnProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::vector<std::string>* environment = nullptr);

// Tests replace the runner to see what would be started; an empty runner restores the
// real one.
void setProcessRunner(ProcessRunner runner);

}  // namespace tavix::platform
