/*
 * Simulates the device's firmware upload endpoints directly on the connection's socket. serve
 * picks one answer in priority order: an injected busy or wrong-status fault, then a missing
 * session, then the path. It logs the request, writes the reply, half-closes and drains. chunk
 * builds a chunked upload in the shared assembly_ across requests, while stream reads a whole
 * streamed item from the socket, and both hand finished items to logItem, which logs type, size
 * and FNV-1a hash. lock_ guards assembly_ and requestCount_, the one counter that numbers chunk
 * requests and streamed items together so a configured upgrade fault fires on the Nth of them.
 */
#include "upgrade_handlers.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdio>

#include "reply_writer.h"
#include "socket_io.h"

namespace tavix::devsim {
namespace {

// A streamed item whose sender stays silent this long ends its read short and is refused with 400.
constexpr int kUpgradeReceiveTimeoutMs = 10000;
constexpr int kKeeperHoldMs = 3600000;
// Items above 1 MiB are logged by size and hash only, with no body.
constexpr std::size_t kLoggedItemBytes = 1 << 20;
// Streamed sizes above 2^32 bytes are refused before any byte is read.
constexpr std::uint64_t kMaxStreamItem = 1ull << 32;

Reply upgradeStatus(int code, std::string body = {}) {
  Reply r;
  r.status = code;
  r.body = std::move(body);
  return r;
}

}  // namespace

// Starts from the 64-bit FNV offset basis, then for each byte XORs it in and multiplies by the
// 64-bit FNV prime; empty input returns the offset basis.
std::uint64_t fnv1a64(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

UpgradeHandlers::UpgradeHandlers(const Options& options, const CgiHandlers& cgi, RequestLog& log)
    : options_(options), cgi_(cgi), log_(log) {}

bool UpgradeHandlers::handles(const HttpRequest& request) const {
  // A video request counts only with Fake=1; any other /Getvideo.cgi makes handles return false.
  if (request.path == "/Getvideo.cgi") return request.param("Fake") == "1";
  return request.path == "/UpgradeFW.cgi" || request.path == "/UpgradeFW2.cgi" || request.path == "/CancelUPFW.cgi" ||
         request.path == "/GetVersion.cgi";
}

void UpgradeHandlers::serve(int fd, const HttpRequest& request, LogRecord record, const Fault& fault) {
  const bool session = cgi_.sessionOf(request).has_value();
  Reply reply;
  bool answered = false;
  // Injected faults answer before the session check, so they apply to requests without a session
  // too.
  if (fault.mode == FaultMode::Busy) {
    reply = upgradeStatus(202);
  } else if (fault.mode == FaultMode::WrongStatus) {
    reply = upgradeStatus(fault.argument);
  } else if (!session) {
    reply = upgradeStatus(401);
  } else if (request.path == "/Getvideo.cgi") {
    // The keeper is logged without a status and never gets a reply.
    log_.write(record);
    holdUntilPeerCloses(fd, kKeeperHoldMs);
    return;
  } else if (request.path == "/GetVersion.cgi") {
    reply = upgradeStatus(200, options_.upgrade.version.value_or(options_.firmware));
  } else if (request.path == "/CancelUPFW.cgi" || request.param("Upgrade") == "Cancel") {
    std::lock_guard guard(lock_);
    assembly_ = Assembly{};
    reply = upgradeStatus(200);
  } else if (request.path == "/UpgradeFW.cgi") {
    reply = chunk(fd, request, record, answered);
    // answered means chunk already logged the request and closed or stalled it, so nothing more is
    // sent.
    if (answered) return;
  } else {
    if (streamFault(fd, record)) return;
    reply = stream(fd, request);
  }
  record.status = reply.status;
  log_.write(record);
  sendReply(fd, reply, {}, 0);
  ::shutdown(fd, SHUT_WR);
  holdUntilPeerCloses(fd, 2000);
}

Reply UpgradeHandlers::chunk(int fd, const HttpRequest& request, LogRecord& record, bool& answered) {
  std::unique_lock guard(lock_);
  // Every chunk request takes a number, even one that then fails, so fault numbers count requests
  // rather than accepted chunks.
  const long number = requestCount_++;
  if (auto fault = options_.upgrade.faults.find(number); fault != options_.upgrade.faults.end()) {
    switch (fault->second) {
      case UpgradeFault::Busy:
        record.fault = "busy";
        return upgradeStatus(202);
      case UpgradeFault::Close:
        record.fault = "close";
        // Unlocked before logging and stalling, so the stall does not block other requests on
        // lock_.
        guard.unlock();
        log_.write(record);
        answered = true;
        return {};
      case UpgradeFault::Stall:
        record.fault = "stall";
        guard.unlock();
        log_.write(record);
        holdUntilPeerCloses(fd, options_.stallMs);
        answered = true;
        return {};
    }
  }
  const auto upgrade = request.param("Upgrade");
  if (upgrade == "Start") {
    assembly_ = Assembly{};
    assembly_.open = true;
    // A missing or unreadable FileSize becomes 0, so the check below completes the item on this
    // Start request.
    assembly_.size = static_cast<std::uint64_t>(parseNumber(request.param("FileSize").value_or("")).value_or(0));
    assembly_.type = request.param("Type").value_or("");
  } else if (!assembly_.open) {
    return upgradeStatus(400);
  }
  assembly_.bytes += request.body;
  const bool finished = upgrade == "Finished";
  // A Type on the Finished chunk replaces the one given at Start.
  if (finished) assembly_.type = request.param("Type").value_or(assembly_.type);
  // An item completes on Finished, or on a Start whose own body already reaches FileSize (a
  // one-request upload); a middle chunk never completes it, even past FileSize.
  if (finished || (upgrade == "Start" && assembly_.bytes.size() >= assembly_.size)) {
    logItem("chunked", assembly_.type, assembly_.bytes, request.param("Reboot") == "1");
    assembly_ = Assembly{};
  }
  return upgradeStatus(200);
}

bool UpgradeHandlers::streamFault(int fd, LogRecord& record) {
  std::unique_lock guard(lock_);
  // The counter advances under the lock; the fault is then played without it.
  const auto fault = options_.upgrade.faults.find(requestCount_++);
  guard.unlock();
  if (fault == options_.upgrade.faults.end()) return false;
  switch (fault->second) {
    case UpgradeFault::Busy:
      return false;  // a streamed item's answer is not read: nothing to play
    case UpgradeFault::Close: {
      record.fault = "close";
      log_.write(record);
      // Reset, so the client's next write of the item fails at once.
      const linger reset{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      return true;
    }
    case UpgradeFault::Stall:
      record.fault = "stall";
      log_.write(record);
      holdUntilPeerCloses(fd, options_.stallMs);
      return true;
  }
  return false;
}

Reply UpgradeHandlers::stream(int fd, const HttpRequest& request) {
  const auto size = parseNumber(request.param("FILESIZE").value_or(""));
  // Refuses a missing, unreadable, negative or over-2^32 FILESIZE.
  if (!size || *size < 0 || static_cast<std::uint64_t>(*size) > kMaxStreamItem) return upgradeStatus(400);
  // Bytes read past the request head already belong to the item.
  std::string bytes = request.excess;
  const auto want = static_cast<std::size_t>(*size);
  std::string buffer(64 * 1024, '\0');
  while (bytes.size() < want) {
    // Each receive asks for at most what is still missing, capped at the 64 KiB buffer.
    const long got = receiveSome(fd, buffer.data(), std::min(buffer.size(), want - bytes.size()), kUpgradeReceiveTimeoutMs);
    if (got <= 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  // The head's excess can run past the item; anything beyond FILESIZE is dropped.
  if (bytes.size() > want) bytes.resize(want);
  // A short item, whether from a time-out, an error or the peer closing, gets 400 and is not
  // logged as an item.
  if (bytes.size() < want) return upgradeStatus(400);
  logItem("stream", request.param("Type").value_or(""), bytes, request.param("REBOOT") == "1");
  return upgradeStatus(200, "OK");
}

void UpgradeHandlers::logItem(const std::string& via, const std::string& type, const std::string& bytes,
                              bool reboot) {
  char hash[17];
  // 16 hexadecimal digits plus the terminating zero fill the 17 bytes.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a64(bytes)));
  LogRecord item;
  item.path = "upgrade:item";
  item.target = "upgrade:item?via=" + via + "&Type=" + type + "&Size=" + std::to_string(bytes.size()) +
                "&Hash=" + hash + (reboot ? "&Reboot=1" : "");
  if (bytes.size() <= kLoggedItemBytes) item.body = bytes;
  log_.write(item);
}

}  // namespace tavix::devsim
