#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/devsim_fixture.h"

namespace tavix::testsupport {
namespace {

constexpr int kReadBoundMs = 5000;

// The request text the client writes, with the target filled in.
std::string requestText(const std::string& target, const std::string& body = "") {
  std::string text = "GET " + target + " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw\r\n";
  if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  text += "Accept-Encoding: gzip, deflate\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR "
          "1.1.4322)\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n";
  return text + body;
}

class Connection {
 public:
  explicit Connection(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool send(const std::string& bytes) { return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }

  // Reads until the peer closes, `limit` bytes arrived or the bound passed.
  std::string read(std::size_t limit = 1 << 20) {
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadBoundMs);
    while (fd_ >= 0 && out.size() < limit) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[4096];
      ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, limit - out.size()), 0);
      if (got <= 0) break;
      out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
  }

 private:
  int fd_;
};

struct HttpReply {
  int status = 0;
  std::string head;
  std::string body;
};

HttpReply exchange(std::uint16_t port, const std::string& target, const std::string& body = "") {
  Connection connection(port);
  connection.send(requestText(target, body));
  std::string bytes = connection.read();
  HttpReply reply;
  auto end = bytes.find("\r\n\r\n");
  if (bytes.size() > 12) reply.status = std::atoi(bytes.c_str() + 9);
  reply.head = bytes.substr(0, end == std::string::npos ? bytes.size() : end + 4);
  reply.body = end == std::string::npos ? "" : bytes.substr(end + 4);
  return reply;
}

std::string itemValue(const std::string& reply, const std::string& key) {
  auto start = reply.find(key + "=");
  if (start == std::string::npos) return "";
  start += key.size() + 1;
  return reply.substr(start, reply.find(';', start) - start);
}

std::string login(const Devsim& devsim) {
  auto reply = exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin");
  return itemValue(reply.body, "Session-ID");
}

TEST(DevsimSmoke, LoginIssuesASessionAndLogsTheRequest) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  auto reply = exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(itemValue(reply.body, "Session-ID").size(), 32u);
  EXPECT_EQ(itemValue(reply.body, "Product-ID"), "K41R");
  EXPECT_EQ(itemValue(reply.body, "Firmware-Version"), "1046");

  auto logged = devsim.requestsTo("/Login.cgi");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].target, "/Login.cgi?Username=admin&Password=***");
  EXPECT_EQ(logged[0].param("Username"), "admin");
  EXPECT_EQ(logged[0].header("Accept"), "*/*");
  EXPECT_EQ(logged[0].head.substr(logged[0].head.size() - 26), "Connection: Keep-Alive\r\n\r\n");
  EXPECT_EQ(logged[0].status, 200);
}

TEST(DevsimSmoke, RefusesWrongPasswordsAndTooManyUsers) {
  Devsim devsim({"--account", "guest:gpw:0", "--max-users", "1"});
  ASSERT_TRUE(devsim.started());
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=wrong").status, 401);
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").status, 200);
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=guest&Password=gpw").status, 202);
  // The same user logging in again replaces its own session.
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").status, 200);
}

TEST(DevsimSmoke, ChecksTheCookieOfEveryRequestAfterLogin) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  std::string session = login(devsim);
  struct Case {
    std::string target;
    int want;
  };
  const Case cases[] = {
      {"/Getdeviceinfo.cgi?RES=0&QUA=0", 401},
      {"/Getdeviceinfo.cgi?Cookie=WRONG&RES=0&QUA=0", 401},
      {"/Getdeviceinfo.cgi?Cookie=" + session + "&RES=0&QUA=0", 200},
      {"/SetChannel.cgi?Cookie=" + session + "&CH=3", 200},
      {"/SetChannel.cgi?Cookie=" + session + "&CH=17", 400},
      {"/Unknown.cgi?Cookie=" + session, 404},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange(devsim.port(), c.target).status, c.want) << c.target;
}

TEST(DevsimSmoke, ServesSectionsInTheLayoutOfTheFamily) {
  struct Case {
    const char* model;
    std::size_t allBytes;  // fixed sections before ONLINE
  };
  for (const auto& c : {Case{"K41R", 2044}, Case{"K47R", 1136}, Case{"P20T", 1136}}) {
    Devsim devsim({"--model", c.model, "--capability", "0x12"});
    ASSERT_TRUE(devsim.started());
    std::string session = login(devsim);
    auto inf = exchange(devsim.port(), "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=" + session);
    ASSERT_EQ(inf.body.size(), 44u) << c.model;
    EXPECT_EQ(inf.body[20], 0x12) << c.model;
    // One session is logged in: ONLINE holds one 24-byte entry.
    auto all = exchange(devsim.port(), "/GetSysCfg.cgi?Option=ALL&Size=0&Cookie=" + session);
    EXPECT_EQ(all.body.size(), c.allBytes + 24) << c.model;
    EXPECT_EQ(all.body.substr(c.allBytes, 5), std::string("admin", 5)) << c.model;
  }
}

TEST(DevsimSmoke, KeepsASectionThatWasSet) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  std::string session = login(devsim);
  std::string dns(12, '\x07');
  EXPECT_EQ(exchange(devsim.port(), "/SetSysCfg.cgi?Option=DNS&Refresh=False&Cookie=" + session, dns).status, 200);
  EXPECT_EQ(exchange(devsim.port(), "/GetSysCfg.cgi?Option=DNS&Size=12&Cookie=" + session).body, dns);
  EXPECT_EQ(exchange(devsim.port(), "/SetSysCfg.cgi?Option=DNS&Cookie=" + session, "short").status, 400);
  auto logged = devsim.requestsTo("/SetSysCfg.cgi");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].body, dns);
  EXPECT_EQ(logged[0].header("Content-Length"), "12");
}

// The length of the JPEG and of the header, read from the start of a frame.
struct FrameStart {
  std::size_t headerLength = 0;
  std::size_t jpegLength = 0;
};

FrameStart readNewHeader(const std::string& s, std::size_t at) {
  auto u16 = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]) | static_cast<unsigned char>(s[at + i + 1]) << 8; };
  unsigned flags = u16(6);
  std::size_t length = 8;
  for (auto [bit, size] : {std::pair{0x2u, 2}, {0x4u, 2}, {0x8u, 2}, {0x20u, 4}, {0x40u, 4}, {0x80u, 16}, {0x100u, 1}}) {
    if (flags & bit) length += size;
  }
  if ((flags & 0x2000) && static_cast<unsigned char>(s[at + length]) == 0x32) {
    unsigned extension = u16(length + 2);
    length += 4 + ((extension & 1) ? 1 : 0) + ((extension & 2) ? 1 : 0) + ((extension & 0x10) ? 1 : 0);
  }
  return {length, static_cast<std::size_t>(u16(2))};
}

FrameStart readOldHeader(const std::string& s, std::size_t at) {
  auto u32 = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(s[at + i + b]);
    return v;
  };
  std::uint32_t mask = u32(0);
  std::size_t length = 4;
  std::size_t jpeg = (mask & 1) ? u32(4) : 0;
  for (auto [bit, size] : {std::pair{0x1u, 4}, {0x2u, 16}, {0x4u, 2}, {0x8u, 1}, {0x10u, 1}, {0x20u, 4}, {0x40u, 1},
                           {0x80u, 2}, {0x100u, 2}, {0x200u, 2}, {0x800u, 1}, {0x2000u, 4}}) {
    if (mask & bit) length += size;
  }
  return {length, jpeg};
}

TEST(DevsimSmoke, StreamsFramesInTheHeaderVariantTheLoginAskedFor) {
  for (bool newHeader : {true, false}) {
    Devsim devsim({"--fps", "0", "--alarm", "0x0004"});
    ASSERT_TRUE(devsim.started());
    std::string session = login(devsim);
    exchange(devsim.port(), "/Getdeviceinfo.cgi?Cookie=" + session + "&RES=1&QUA=0" + (newHeader ? "&NEWHR=1" : ""));
    Connection video(devsim.port());
    ASSERT_TRUE(video.send(requestText("/Getvideo.cgi?Cookie=" + session)));
    std::string bytes = video.read(200000);
    std::size_t at = 0;
    for (int frame = 0; frame < 2; ++frame) {
      ASSERT_LT(at + 64, bytes.size()) << "frame " << frame;
      auto start = newHeader ? readNewHeader(bytes, at) : readOldHeader(bytes, at);
      ASSERT_GT(start.jpegLength, 4u);
      EXPECT_EQ(bytes.substr(at + start.headerLength, 4), "\xFF\xD8\xFF\xDB") << "frame " << frame;
      at += start.headerLength + start.jpegLength;
      EXPECT_EQ(bytes.substr(at - 2, 2), "\xFF\xD9") << "frame " << frame;
    }
  }
}

TEST(DevsimSmoke, AppliesFaultsFromTheControlFile) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  devsim.setControl("/Login.cgi=busy:1\n/GetSysCfg.cgi=no-length\n");
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").status, 202);
  std::string session = login(devsim);
  ASSERT_FALSE(session.empty());
  auto reply = exchange(devsim.port(), "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=" + session);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.head.find("Content-Length"), std::string::npos);
  EXPECT_EQ(reply.body.size(), 44u);
  auto logged = devsim.requestsTo("/Login.cgi");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].fault, "busy");
  EXPECT_EQ(logged[1].fault, "");
}

TEST(DevsimSmoke, RebootClosesWithoutReplyAndEndsTheSessions) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  std::string session = login(devsim);
  EXPECT_EQ(exchange(devsim.port(), "/Reboot.cgi?Cookie=" + session).head, "");
  EXPECT_EQ(exchange(devsim.port(), "/Getdeviceinfo.cgi?Cookie=" + session + "&RES=0&QUA=0").status, 401);
}

TEST(DevsimSmoke, RefusesToListenOutsideLoopback) {
  Devsim devsim({"--listen", "0.0.0.0:0"});
  EXPECT_FALSE(devsim.started());
}

}  // namespace
}  // namespace tavix::testsupport
