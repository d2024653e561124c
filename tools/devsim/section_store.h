#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "session_table.h"

namespace tavix::devsim {

enum class SetResult { Ok, Unknown, WrongSize, ReadOnly };

// The device's configuration sections: images built from the options (or read from
// files), changed by "/SetSysCfg.cgi" for the rest of the run.
class SectionStore {
 public:
  SectionStore(const Options& options, std::uint16_t webPort);

  // The section's bytes, or nothing when the model does not keep it. ONLINE lists the
  // sessions given.
  std::optional<std::string> get(const std::string& name, const std::vector<Session>& sessions) const;
  std::string all(const std::vector<Session>& sessions) const;
  SetResult set(const std::string& name, const std::string& bytes);

  // Reads the section files given on the command line; false with a reason on failure.
  bool loadFiles(const std::map<std::string, std::string>& files, std::string& error);

 private:
  std::string online(const std::vector<Session>& sessions) const;

  Family family_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> images_;
  std::optional<std::string> onlineOverride_;
};

}  // namespace tavix::devsim
