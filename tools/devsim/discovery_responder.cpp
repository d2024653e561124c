/*
 * Runs the UDP responder on a detached thread. start binds a datagram socket to the configured
 * address. run loops on recv, logs every datagram, and answers only full 76-byte ones whose
 * command byte is 1 (search) or 2 or 3 (change and reset). answerOf builds each answer from one
 * device's fields at fixed offsets, and send always delivers it to the listen address at the reply
 * port. The constructor fills each device's empty address and zero port from the HTTP server's,
 * and adds the simulator itself when no device is configured.
 */
#include "discovery_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace tavix::devsim {
namespace {

// Byte offsets within the 76-byte datagram that requests and answers share.
constexpr std::size_t kCommand = 16;
constexpr std::size_t kTypeOrStatus = 17;
constexpr std::size_t kMac = 18;
constexpr std::size_t kAddress = 56;
constexpr std::size_t kMask = 60;
constexpr std::size_t kGateway = 64;
constexpr std::size_t kDns = 68;
constexpr std::size_t kPort = 72;
constexpr std::size_t kPassword = 40;
constexpr std::size_t kPasswordSize = 16;

void putDotted(unsigned char* out, const std::string& text) {
  in_addr address{};
  // Text that is not a dotted IPv4 address leaves the four bytes at zero.
  if (inet_pton(AF_INET, text.c_str(), &address) == 1) std::memcpy(out, &address.s_addr, 4);
}

void putMac(unsigned char* out, const std::string& hex) {
  // Two hex digits make each byte, so "0a1b..." gives 0x0a, 0x1b; text shorter than twelve digits
  // fills fewer bytes.
  for (std::size_t i = 0; i < 6 && 2 * i + 1 < hex.size(); ++i) {
    out[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
}

sockaddr_in socketAddress(const std::string& address, std::uint16_t port) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &out.sin_addr);
  return out;
}

}  // namespace

DiscoveryResponder::DiscoveryResponder(DiscoveryOptions options, const std::string& httpAddress,
                                       std::uint16_t httpPort, const std::string& mac, int modelType,
                                       RequestLog& log)
    : options_(std::move(options)), log_(log) {
  // The default device has delay 0, and the loop below gives it the HTTP address and port.
  if (options_.devices.empty()) options_.devices.push_back(DiscoveryDevice{mac, modelType, "", 0, 0});
  for (auto& device : options_.devices) {
    if (device.address.empty()) device.address = httpAddress;
    if (device.webPort == 0) device.webPort = httpPort;
  }
}

bool DiscoveryResponder::start(std::string& error) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto address = socketAddress(options_.address, options_.port);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = "discovery " + options_.address + ":" + std::to_string(options_.port) + ": " + std::strerror(errno);
    return false;
  }
  // The thread captures this and is never joined, so the responder must stay alive while the
  // thread runs.
  std::thread([this] { run(); }).detach();
  return true;
}

void DiscoveryResponder::run() {
  for (;;) {
    Datagram request{};
    ssize_t got = ::recv(fd_, request.data(), request.size(), 0);
    // An interrupted call is retried; any other error or an empty read ends the thread.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    LogRecord record;
    // The keyword is the text before the first NUL within the first 16 bytes.
    std::string keyword(reinterpret_cast<const char*>(request.data()), strnlen(reinterpret_cast<const char*>(request.data()), 16));
    record.path = "udp:" + keyword;
    record.body.assign(reinterpret_cast<const char*>(request.data()), static_cast<std::size_t>(got));
    // A change carries the account's password; the log keeps it only when asked to.
    const bool change = got > static_cast<ssize_t>(kCommand) && (request[kCommand] == 2 || request[kCommand] == 3);
    // Masking needs at least 56 bytes, so all 16 password bytes at offset 40 are present.
    if (change && !log_.logsSecrets() && record.body.size() >= kPassword + kPasswordSize)
      std::fill_n(record.body.begin() + kPassword, kPasswordSize, '*');
    log_.write(record);
    // Only a datagram that fills the whole buffer is answered; shorter ones are only logged.
    if (got != static_cast<ssize_t>(request.size())) continue;
    if (request[kCommand] == 1) answerSearch();
    if (request[kCommand] == 2 || request[kCommand] == 3) answerChange(request);
  }
}

DiscoveryResponder::Datagram DiscoveryResponder::answerOf(const DiscoveryDevice& device, int typeOrStatus) const {
  Datagram answer{};
  answer[kTypeOrStatus] = static_cast<unsigned char>(typeOrStatus);
  putMac(&answer[kMac], device.mac);
  putDotted(&answer[kAddress], device.address);
  putDotted(&answer[kMask], "255.255.255.0");
  putDotted(&answer[kGateway], "127.0.0.254");
  putDotted(&answer[kDns], "127.0.0.53");
  // The web port goes low byte first, so 8080 (0x1F90) is written as 0x90, 0x1F.
  answer[kPort] = static_cast<unsigned char>(device.webPort & 0xFF);
  answer[kPort + 1] = static_cast<unsigned char>(device.webPort >> 8);
  return answer;
}

void DiscoveryResponder::answerSearch() {
  auto devices = options_.devices;
  // Devices answer in order of delay, and ties keep their configured order. Every delay counts
  // from one start time, so devices at 100 and 300 ms answer 100 and 300 ms after the search, not
  // 100 and 400.
  std::stable_sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) { return a.delayMs < b.delayMs; });
  auto start = std::chrono::steady_clock::now();
  for (const auto& device : devices) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(device.delayMs));
    auto answer = answerOf(device, device.type);
    send(answer.data(), answer.size());
  }
}

void DiscoveryResponder::answerChange(const Datagram& request) {
  for (const auto& device : options_.devices) {
    Datagram mac{};
    putMac(&mac[kMac], device.mac);
    // Only the device whose MAC matches request bytes 18-23 answers; with no match nothing is
    // sent.
    if (!std::equal(&mac[kMac], &mac[kMac] + 6, &request[kMac])) continue;
    // With noise on, an answer from another MAC and then the request's first 10 bytes go out
    // before the real answer.
    if (options_.noise) {
      DiscoveryDevice neighbour = device;
      neighbour.mac = "0a0b0c0d0e0f";
      auto other = answerOf(neighbour, 1);
      send(other.data(), other.size());
      send(request.data(), 10);
    }
    // Without a configured status the matching device sends no answer of its own.
    if (options_.status) {
      auto answer = answerOf(device, *options_.status);
      send(answer.data(), answer.size());
    }
    return;
  }
}

void DiscoveryResponder::send(const unsigned char* data, std::size_t size) const {
  // The reply goes to the listen address at the reply port, never to the sender, and a failed send
  // is ignored.
  auto to = socketAddress(options_.address, options_.replyPort);
  ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

}  // namespace tavix::devsim
