// A stand-in for the companion player, for the player-link tests. It follows the link's
// contract and writes what it sees, one line per event, to $FAKE_PLAYER_LOG, until the
// link closes: it has no time limit of its own, so a slow backup still finds it. Words of
// $FAKE_PLAYER_SCRIPT change it: no-connect, no-ready, no-reply, ack=N (the step it asks
// for, in KiB), ack-other (acknowledges with a window that is not its own), hold-lock=MS
// (keeps the lock that long at the first DATA), exit-after-end.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string logPath;

void note(const std::string& line) {
  if (FILE* f = std::fopen(logPath.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

std::string frame(std::uint32_t msg, std::uint64_t wParam, std::int64_t lParam) {
  std::string bytes(24, '\0');
  auto put = [&](std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  put(0, msg, 4);
  put(8, wParam, 8);
  put(16, static_cast<std::uint64_t>(lParam), 8);
  return bytes;
}

std::uint64_t field(const char* bytes, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return value;
}

bool has(const std::string& script, const std::string& word) {
  std::istringstream in(script);
  std::string w;
  while (in >> w) {
    if (w == word) return true;
  }
  return false;
}

long valueOf(const std::string& script, const std::string& key) {
  std::istringstream in(script);
  std::string w;
  while (in >> w) {
    if (w.rfind(key + "=", 0) == 0) return std::strtol(w.c_str() + key.size() + 1, nullptr, 10);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* logEnv = std::getenv("FAKE_PLAYER_LOG");
  if (!logEnv) return 2;
  logPath = logEnv;
  const std::string script = std::getenv("FAKE_PLAYER_SCRIPT") ? std::getenv("FAKE_PLAYER_SCRIPT") : "";
  std::string args = "argv";
  for (int i = 1; i < argc; ++i) args += std::string(" [") + argv[i] + "]";
  note(args);
  if (argc < 2 || has(script, "no-connect")) return 0;
  const char* link = std::getenv("TAVIX_PLAYER_LINK");
  if (!link) return 3;
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, link, sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 4;
  // Noted, so a test knows when the launch's wait for the ready can only run out.
  if (has(script, "no-ready"))
    note("NO READY");
  else
    ::send(fd, frame(0x0001, 0, 0).data(), 24, MSG_NOSIGNAL);

  std::string file = argv[1];
  std::string lockName;
  std::uint64_t window = 0;
  std::uint64_t announced = 0;
  long holdMs = valueOf(script, "hold-lock");
  char packet[24 + 1024];
  for (;;) {
    const ssize_t got = ::recv(fd, packet, sizeof packet, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      note("closed");
      return 0;
    }
    if (got < 24) continue;
    const auto msg = static_cast<std::uint32_t>(field(packet, 4));
    const auto wParam = field(packet + 8, 8);
    const auto lParam = static_cast<std::int64_t>(field(packet + 16, 8));
    const std::string data(packet + 24, static_cast<std::size_t>(got - 24));
    if (msg == 0x0002) {
      window = wParam;
    } else if (msg == 0x004A) {
      const std::string text = data.substr(0, data.find('\0'));
      note((lParam == 2 ? "MUTEX " : "PATH ") + text + " " + std::to_string(data.size()));
      if (lParam == 2) lockName = text;
      if (lParam == 1) {
        file = text;
        announced = 0;
      }
      if (!has(script, "no-reply")) ::send(fd, frame(0x004A, 1, 0).data(), 24, MSG_NOSIGNAL);
    } else if (msg == 0x0400 + 0xE00) {
      note("HELLO");
      const long step = valueOf(script, "ack");
      const std::uint64_t own = has(script, "ack-other") ? window + 1000 : window;
      ::send(fd, frame(0x0400 + 0xE01, step < 0 ? 0 : static_cast<std::uint64_t>(step), static_cast<std::int64_t>(own)).data(),
             24, MSG_NOSIGNAL);
    } else if (msg == 0x0400 + 0xE02) {
      announced += static_cast<std::uint64_t>(lParam);
      // The lock file lies beside the file being followed.
      const std::string lockPath = std::filesystem::path(file).parent_path().string() + "/" + lockName;
      int lock = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
      bool locked = lock >= 0 && ::flock(lock, LOCK_EX) == 0;
      struct stat info {};
      ::stat(file.c_str(), &info);
      const bool grown = static_cast<std::uint64_t>(info.st_size) >= announced;
      if (holdMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        holdMs = 0;
      }
      if (lock >= 0) ::close(lock);
      note("DATA " + std::to_string(lParam) + (locked ? " locked" : " unlocked") + (grown ? " grown" : " short"));
    } else if (msg == 0x0400 + 0xE03) {
      note("END " + std::to_string(wParam));
      if (has(script, "exit-after-end")) return 0;
    } else if (msg == 0x0400 + 0xE04) {
      note("ABORT " + std::to_string(lParam));
    }
  }
}
