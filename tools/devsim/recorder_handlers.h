#pragma once

#include <string>
#include <string_view>

#include "cgi_handlers.h"
#include "recorder_state.h"

namespace tavix::devsim {

// The recorder's own programs: the disk list, the search list, the playback search,
// the backup cancel, and the date and record settings. Other models answer 404.
class RecorderHandlers {
 public:
  RecorderHandlers(const Options& options, const CgiHandlers& cgi, RecorderState& state);

  bool handles(std::string_view path) const;
  Reply handle(const HttpRequest& request);

 private:
  Reply hddList() const;
  Reply searchList(const HttpRequest& request, const Session& session);
  Reply searchPlayBack(const HttpRequest& request) const;
  Reply cancelBackup(const Session& session);
  Reply getDate() const;
  Reply setDate(const HttpRequest& request);
  Reply getRecord() const;
  Reply setRecord(const HttpRequest& request);

  const Options& options_;
  const CgiHandlers& cgi_;
  RecorderState& state_;
};

// The 16-byte record of recording `index` on disk `disk`: deterministic, so tests can
// predict every list.
std::string recordingRecord(int disk, int index);

}  // namespace tavix::devsim
