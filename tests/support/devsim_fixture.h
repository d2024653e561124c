#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::testsupport {

// One request as the simulator logged it.
struct DevsimRequest {
  long seq = 0;
  long conn = 0;
  std::string local;   // the endpoint that took the connection, "ADDR:PORT"
  std::string path;
  std::string target;  // as received; Password values read "***" unless --log-secrets
  std::string head;    // request line and header lines with the empty line, as received
  std::string body;    // bytes
  int status = 0;      // status sent back; 0 for none (stream, reboot, fault without reply)
  std::string fault;   // fault mode applied, empty for none

  // The raw value of the first query parameter of that name (not decoded).
  std::optional<std::string> param(std::string_view name) const;
  // The first header of that name, compared without letter case, value trimmed.
  std::optional<std::string> header(std::string_view name) const;
};

// An address and port the simulator serves on.
struct DevsimEndpoint {
  std::string address;
  std::uint16_t port = 0;
};

// The hash the simulator logs for the bytes of an item it took or sent: FNV-1a, 64 bits,
// 16 hexadecimal digits.
std::string DevsimHash(const std::string& bytes);

// Parses one line of the request log; nothing when the line is not a record.
std::optional<DevsimRequest> parseDevsimLogLine(std::string_view line);

// Runs bin/devsim on 127.0.0.1 with a free port for the lifetime of the object, and no
// longer than the process that made the object lives. The
// default arguments log in user "admin" with password "admin" on a K41R with firmware
// "1046"; later arguments override earlier ones, so `args` may change any of them.
class Devsim {
 public:
  static constexpr std::string_view kUser = "admin";
  static constexpr std::string_view kPassword = "admin";

  explicit Devsim(const std::vector<std::string>& args = {});
  ~Devsim();
  Devsim(const Devsim&) = delete;
  Devsim& operator=(const Devsim&) = delete;

  // False when the simulator did not report its port within the start-up bound.
  bool started() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string address() const { return "127.0.0.1"; }
  // Every endpoint it serves on: the main one, then one per --also-listen in the order given.
  const std::vector<DevsimEndpoint>& endpoints() const { return endpoints_; }

  // Every request logged so far, in the order received.
  std::vector<DevsimRequest> requests() const;
  std::vector<DevsimRequest> requestsTo(std::string_view path) const;

  // Replaces the control file that the simulator reads on every request and frame
  // (fault rules "GLOB=MODE[@ARG][:COUNT]" and "set KEY=VALUE" lines).
  void setControl(const std::string& text) const;

  const std::filesystem::path& logPath() const { return logPath_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path logPath_;
  std::filesystem::path controlPath_;
  pid_t pid_ = -1;
  // The write end of the simulator's standard input: when this process ends however it
  // ends, the simulator sees its input end and goes too.
  int lifeline_ = -1;
  std::uint16_t port_ = 0;
  std::vector<DevsimEndpoint> endpoints_;
};

}  // namespace tavix::testsupport
