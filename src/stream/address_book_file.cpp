/*
 * Keeps an existing address book, else copies one from the system folder, else creates it empty,
 * and reports success by whether the file can then be opened.
 */
#include "stream/address_book_file.h"

#include <fstream>

#include "platform/folders.h"
#include "platform/regular_file.h"

namespace {

constexpr const char* kAddressBookName = "IPRecord.dat";

}  // namespace

int EnsureAddressBookFile(const std::filesystem::path& programFolder, const std::filesystem::path& systemFolder) {
  const auto target = programFolder / kAddressBookName;
  std::error_code ec;
  if (std::filesystem::exists(target, ec)) return 1;
  if (!systemFolder.empty() && std::filesystem::exists(systemFolder / kAddressBookName, ec)) {
    // skip_existing leaves alone a file that appeared after the check; copy errors stay in ec and
    // count only through the open below.
    std::filesystem::copy_file(systemFolder / kAddressBookName, target, std::filesystem::copy_options::skip_existing,
                               ec);
    return tavix::platform::RegularFile(target).isOpen() ? 1 : 0;
  }
  std::ofstream created(target, std::ios::binary);
  return created.is_open() ? 1 : 0;
}

int EnsureAddressBookFile() { return EnsureAddressBookFile(tavix::platform::programFolder(), {}); }
