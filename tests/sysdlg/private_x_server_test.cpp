// The process tests' X server: it keeps a client whose connection is still being set up when the last
// other client leaves, so the program starting while xdotool ends a look for its window reaches its
// display; and it takes its display as X servers take theirs, so it never takes one another server
// holds nor touches that server's files, and another server leaves its display to it.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "support/socket_file.h"
#include "sysdlg/program_process.h"

namespace tavix::test::process {
namespace {

// The first bytes of a client's connection set-up: little-endian, protocol 11.0, no authorization.
constexpr std::array<unsigned char, 12> kSetUp = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The first byte of the server's answer when it accepts the connection.
constexpr unsigned char kAccepted = 1;
// Displays the test sets up as another server's start at random from here, away from those the
// tests' servers start from, so that copies of the test run at once seldom try the same ones.
constexpr int kOthersDisplays = 20000;
constexpr int kOthersDisplaySpan = 20000;
constexpr int kOthersDisplayTries = 200;

bool XServerTools() { return OnPath("Xvfb") && OnPath("xdotool"); }

// The process a display's lock file names, or -1.
long LockHolder(int number) {
  std::ifstream lock(DisplayLockFile(number));
  long holder = -1;
  lock >> holder;
  return lock ? holder : -1;
}

// A file's identity, or 0 when there is none.
ino_t Inode(const std::string& path) {
  struct stat seen {};
  return ::lstat(path.c_str(), &seen) == 0 ? seen.st_ino : 0;
}

TEST(PrivateXServer, AConnectionBeingSetUpOutlivesTheLastOtherClientsLeaving) {
  if (!XServerTools()) GTEST_SKIP() << "Xvfb and xdotool make the test";
  PrivateXServer server;
  ASSERT_FALSE(server.display().empty()) << "the X server did not start";
  Environment env = InheritedEnvironment();
  env["DISPLAY"] = server.display();

  const int pending = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(pending, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = DisplaySocketFile(std::atoi(server.display().c_str() + 1));
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::connect(pending, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ucred peer{};
  socklen_t length = sizeof peer;
  ASSERT_EQ(::getsockopt(pending, SOL_SOCKET, SO_PEERCRED, &peer, &length), 0);
  ASSERT_EQ(peer.pid, server.pid()) << path << " leads to another server";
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

// Two displays in use side by side, where the server starts looking: one whose lock names a running
// process and has no socket yet (a server starting), then one with a socket file and no lock (a
// server that keeps none, seen from another network namespace). The server takes neither, and both
// files are as they were, while it runs and after it ends; its own lock and socket go with it.
TEST(PrivateXServer, TakesNoDisplayAnotherServerHoldsAndLeavesItsFilesAsTheyAre) {
  if (!XServerTools()) GTEST_SKIP() << "Xvfb and xdotool make the test";
  // Made as X servers make it, open to every user whatever the umask, when no server has made it yet.
  if (::mkdir("/tmp/.X11-unix", 01777) == 0) ::chmod("/tmp/.X11-unix", 01777);
  std::unique_ptr<DisplayLock> locked;
  int socketOnly = -1;
  const int first = kOthersDisplays + static_cast<int>(std::random_device{}() % kOthersDisplaySpan);
  for (int number = first; !locked && number < first + kOthersDisplayTries; ++number) {
    locked = DisplayLock::Take(number);
    // The socket file is made under the display's lock, so no server takes the display meanwhile.
    const auto next = locked ? DisplayLock::Take(number + 1) : nullptr;
    if (next && makeSocketFile(DisplaySocketFile(number + 1))) socketOnly = number + 1;
    if (socketOnly < 0) locked.reset();
  }
  ASSERT_TRUE(locked) << "no two displays side by side are free";
  const std::string lockFile = DisplayLockFile(locked->number());
  const std::string socketFile = DisplaySocketFile(socketOnly);
  const ino_t lockBefore = Inode(lockFile);
  const ino_t socketBefore = Inode(socketFile);
  const auto expectUntouched = [&](const char* when) {
    EXPECT_EQ(Inode(lockFile), lockBefore) << when;
    EXPECT_EQ(LockHolder(locked->number()), ::getpid()) << when;
    EXPECT_EQ(Inode(socketFile), socketBefore) << when;
    EXPECT_EQ(Inode(DisplayLockFile(socketOnly)), 0u) << when;
  };

  auto server = std::make_unique<PrivateXServer>(locked->number());
  ASSERT_FALSE(server->display().empty()) << "the X server did not start";
  const int taken = std::atoi(server->display().c_str() + 1);
  EXPECT_GT(taken, socketOnly) << "took " << server->display();
  EXPECT_EQ(LockHolder(taken), server->pid()) << "its lock does not name it";
  expectUntouched("while it runs");
  server.reset();
  expectUntouched("after its end");
  EXPECT_EQ(Inode(DisplayLockFile(taken)), 0u) << "its lock file stayed";
  EXPECT_EQ(Inode(DisplaySocketFile(taken)), 0u) << "its socket file stayed";
  ::unlink(socketFile.c_str());
}

// An X server that keeps the lock-file rule, started on the test server's display, leaves it and its
// socket file to the test server.
TEST(PrivateXServer, AnotherXServerLeavesItsDisplayToIt) {
  if (!XServerTools()) GTEST_SKIP() << "Xvfb and xdotool make the test";
  PrivateXServer server;
  ASSERT_FALSE(server.display().empty()) << "the X server did not start";
  const int number = std::atoi(server.display().c_str() + 1);
  const ino_t socketBefore = Inode(DisplaySocketFile(number));
  ASSERT_NE(socketBefore, 0u);

  Child other({"sh", "-c", "exec Xvfb \"$0\" -nolisten tcp 2>&1", server.display()}, InheritedEnvironment(), true);
  ASSERT_TRUE(other.started());
  const std::string said = other.read(kStartBoundMs);
  const std::optional<int> status = other.end(kExitBoundMs);
  ASSERT_TRUE(status) << "the other server runs on " << server.display() << ": " << said;
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << "wait status " << *status;
  EXPECT_NE(said.find("Server is already active for display " + std::to_string(number)), std::string::npos) << said;
  EXPECT_EQ(Inode(DisplaySocketFile(number)), socketBefore);
  EXPECT_EQ(LockHolder(number), server.pid());
}

}  // namespace
}  // namespace tavix::test::process
