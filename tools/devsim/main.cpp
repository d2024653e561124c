#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "fault_plan.h"
#include "options.h"
#include "server.h"

namespace {

// Ends the process once standard input ends, which happens when the last holder of the
// pipe's other end goes: nothing the starter does (or fails to do) can leave it behind.
void endWithStdin() {
  std::thread([] {
    char byte;
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
      if (n > 0 || (n < 0 && errno == EINTR)) continue;
      std::_Exit(0);
    }
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavix::devsim;
  std::signal(SIGPIPE, SIG_IGN);
  std::string error;
  bool help = false;
  auto options = parseOptions(argc, argv, error, help);
  if (help) {
    std::cout << helpText();
    return 0;
  }
  if (!options) {
    std::cerr << "devsim: " << error << "\n(devsim --help lists the options)\n";
    return 2;
  }
  for (const auto& rule : options->faultRules) {
    if (!parseFaultRule(rule)) {
      std::cerr << "devsim: bad fault rule " << rule << '\n';
      return 2;
    }
  }
  if (options->endWithStdin) endWithStdin();
  Server server(*options);
  if (!server.listen(error) || !server.prepare(error)) {
    std::cerr << "devsim: " << error << '\n';
    return 1;
  }
  for (const auto& endpoint : server.endpoints()) std::printf("listening %s\n", endpoint.c_str());
  std::fflush(stdout);
  server.run();
  return 1;
}
