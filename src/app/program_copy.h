#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tavix::app {

// One file of a program copy, named relative to the program folder with '/'.
struct ProgramCopyItem {
  std::string name;
  bool required = true;  // data files that may not exist yet are copied when present
  // A companion program the copy's player or disc writing needs, which this program
  // folder may not hold: copied when present, named in Missing() when not, and the copy
  // still counts as made.
  bool companion = false;
};

// Copies the program's files into another folder one file per step, so a window can
// show the progress between steps, and points the copy's settings at its new folder.
class ProgramCopy {
 public:
  ProgramCopy(std::filesystem::path source, std::filesystem::path destination, std::vector<ProgramCopyItem> items);

  // The destination may be neither the program folder nor inside it (the copy would
  // copy into itself); checked on the folders as they resolve on disk.
  static bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& candidate);
  bool DestinationAllowed() const { return !IsInsideFolder(source_, destination_); }

  // Creates the destination and every folder the items need; false, with the folder
  // among the failures, when one cannot be made.
  bool PrepareFolders();

  // Copies the next item over any file of that name; false when every item is done.
  bool CopyNext();

  std::size_t Done() const { return next_; }
  std::size_t Count() const { return items_.size(); }
  // (done x 100 / count) in integer division; 100 for an empty list.
  int Percent() const;
  // "%3d%%" of the percentage: "  0%" before the first file.
  std::string PercentText() const;

  // Names (or folders) that could not be copied or made, and the copy's Setting.ini when it could
  // not be written, each as "NAME: <the system's reason>".
  const std::vector<std::string>& Failures() const { return failures_; }
  // Companions that the program folder does not hold.
  const std::vector<std::string>& Missing() const { return missing_; }

  // Writes into the copy's Setting.ini (section "Lumora", other keys kept) its record and
  // snapshot folders and its alarm sound, all in the destination. Only after a copy
  // without failures; false when it was not written, and then Failures() names it.
  bool WriteSettings();

 private:
  std::filesystem::path source_;
  std::filesystem::path destination_;
  std::vector<ProgramCopyItem> items_;
  std::size_t next_ = 0;
  std::vector<std::string> failures_;
  std::vector<std::string> missing_;
};

}  // namespace tavix::app
