#pragma once

#include <optional>
#include <string>

#include "http_request.h"
#include "options.h"
#include "server_log.h"
#include "section_store.h"
#include "session_table.h"

namespace tavix::devsim {

struct Reply {
  int status = 200;
  std::string body;
  bool binary = false;
  bool closeWithoutReply = false;  // the reboot answers nothing
  bool hold = false;               // read, never answered, held open
};

// The CGI programs of the device, one per path; the live stream is served elsewhere.
class CgiHandlers {
 public:
  CgiHandlers(const Options& options, SessionTable& sessions, SectionStore& sections);

  Reply handle(const HttpRequest& request, const std::string& peer);

  // The session named by the request's "Cookie" parameter.
  std::optional<Session> sessionOf(const HttpRequest& request) const;

  Reply login(const HttpRequest& request, const std::string& peer);
  Reply deviceInfo(const HttpRequest& request, const Session& session);
  Reply getSysCfg(const HttpRequest& request, const Session& session);
  Reply setSysCfg(const HttpRequest& request, const Session& session);
  Reply rs485Cmd(const HttpRequest& request, const Session& session);
  Reply setChannel(const HttpRequest& request, const Session& session);
  Reply reboot(const HttpRequest& request, const Session& session);
  Reply ptzReset(const HttpRequest& request, const Session& session);
  Reply setRetr(const HttpRequest& request, const Session& session);
  Reply getColor(const HttpRequest& request, const Session& session);
  Reply setColor(const HttpRequest& request, const Session& session);
  Reply ov9653Zoom(const HttpRequest& request, const Session& session);
  Reply ov9653Rotate(const HttpRequest& request, const Session& session);
  Reply setResolution(const HttpRequest& request, const Session& session);
  Reply setQuality(const HttpRequest& request, const Session& session);
  Reply syncTime(const HttpRequest& request, const Session& session);
  Reply getLog(const HttpRequest& request, const Session& session);
  Reply clearLog(const HttpRequest& request, const Session& session);

 private:
  // The camera state the P20T reports now, before the next change.
  std::uint8_t currentCameraState() const;

  const Options& options_;
  SessionTable& sessions_;
  SectionStore& sections_;
  ServerLog log_;
};

}  // namespace tavix::devsim
