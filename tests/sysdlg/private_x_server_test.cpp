// The process tests' X server keeps a client whose connection is still being set up when the last
// other client leaves: the program starting while xdotool ends a look for its window reaches its
// display.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "sysdlg/program_process.h"

namespace tavix::test::process {
namespace {

// The first bytes of a client's connection set-up: little-endian, protocol 11.0, no authorization.
constexpr std::array<unsigned char, 12> kSetUp = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The first byte of the server's answer when it accepts the connection.
constexpr unsigned char kAccepted = 1;

TEST(PrivateXServer, AConnectionBeingSetUpOutlivesTheLastOtherClientsLeaving) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool make the test";
  PrivateXServer server;
  ASSERT_FALSE(server.display().empty()) << "the X server did not start";
  Environment env = InheritedEnvironment();
  env["DISPLAY"] = server.display();

  const int pending = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(pending, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = "/tmp/.X11-unix/X" + server.display().substr(1);
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::connect(pending, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  // A client comes and goes while that connection is not set up; a second one's round trip ends
  // after the server has seen the first leave (a server that resets ends the pending one then).
  EXPECT_TRUE(Xdotool({"getdisplaygeometry"}, env).has_value());
  Xdotool({"getdisplaygeometry"}, env);

  ASSERT_EQ(::send(pending, kSetUp.data(), kSetUp.size(), MSG_NOSIGNAL), static_cast<ssize_t>(kSetUp.size()))
      << "the server dropped the connection: " << std::strerror(errno);
  pollfd answer{pending, POLLIN, 0};
  ASSERT_EQ(::poll(&answer, 1, kStartBoundMs), 1) << "no answer to the set-up";
  unsigned char first = 0;
  EXPECT_EQ(::read(pending, &first, 1), 1) << "the server dropped the connection";
  EXPECT_EQ(first, kAccepted);
  ::close(pending);
}

}  // namespace
}  // namespace tavix::test::process
