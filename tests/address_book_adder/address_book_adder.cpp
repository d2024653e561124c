// Adds entries to an address book as one copy of the program does, for the tests of two copies on
// one folder: address_book_adder FILE NAME COUNT adds NAME0 .. NAME<COUNT-1>, one save each. Exits
// 0 when every save was done, 1 when one was not, 2 on wrong arguments. With "killed-in-save" after
// them, the copy is killed in its first save, its new file written and not yet renamed over the book.
#include <signal.h>

#include <cstdlib>
#include <string_view>
#include <string>

#include "login/ip_record_file.h"
#include "platform/file_io.h"

int main(int argc, char** argv) {
  if (argc == 5 && std::string_view(argv[4]) == "killed-in-save") {
    tavix::platform::setReplaceStepFault([](tavix::platform::ReplaceStep step, const std::filesystem::path&) {
      if (step == tavix::platform::ReplaceStep::kRename) ::raise(SIGKILL);
      return 0;
    });
  } else if (argc != 4) {
    return 2;
  }
  const std::string name = argv[2];
  const int count = std::atoi(argv[3]);
  tavix::login::IPRecordFile book(argv[1]);
  for (int i = 0; i < count; ++i) {
    const tavix::login::IPRecordEntry entry{name + std::to_string(i), "127.0.0.1", "", "80"};
    if (!book.Apply({tavix::login::IPRecordChange::Kind::kAdd, -1, {}, entry}).written.done()) return 1;
  }
  return 0;
}
