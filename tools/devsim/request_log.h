#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace tavix::devsim {

struct LogRecord {
  long connection = 0;
  std::string local;  // the endpoint that took the connection, "ADDR:PORT"
  std::string path;
  std::string target;
  std::string head;
  std::string body;
  int status = 0;  // status sent back; 0 when no status line was sent
  std::string fault;
};

// One JSON object per line and per request, flushed at once so tests can read it while
// the simulator runs:
// {"seq":1,"conn":1,"local":"127.0.0.1:8080","path":"/Login.cgi","target":"...","head":"GET ...\r\n\r\n","body_hex":"0a0b","status":200,"fault":""}
// Password values, and the password fields of section bodies, are masked unless secrets are to be
// logged.
class RequestLog {
 public:
  RequestLog(const std::string& path, bool logSecrets);
  ~RequestLog();

  bool logsSecrets() const { return logSecrets_; }
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  // Why a log that was asked for is not open.
  const std::string& openError() const { return openError_; }
  void write(const LogRecord& record);

 private:
  std::FILE* file_ = nullptr;
  std::string openError_;
  bool logSecrets_;
  std::mutex mutex_;
  long sequence_ = 0;
};

// Escapes bytes for a JSON string: quotes, backslashes and every byte outside 0x20..0x7E.
std::string jsonEscape(const std::string& text);

// Replaces the value of each "Password=" parameter by "***".
std::string maskPasswords(const std::string& text);

}  // namespace tavix::devsim
