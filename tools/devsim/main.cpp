#include <csignal>
#include <cstdio>
#include <iostream>

#include "fault_plan.h"
#include "options.h"
#include "server.h"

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
