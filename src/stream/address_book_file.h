#pragma once

#include <filesystem>

// Makes sure the address book "IPRecord.dat" exists in `programFolder`: 1 when it
// was there, was copied from `systemFolder` (when that is given and holds one) and
// opens, or was created empty; 0 when a copy does not open or the file cannot be made.
int EnsureAddressBookFile(const std::filesystem::path& programFolder, const std::filesystem::path& systemFolder);

// The same for the program folder; Linux has no system folder that could hold one.
int EnsureAddressBookFile();
