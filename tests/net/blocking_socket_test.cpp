#include "net/blocking_socket.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "net/scoped_name_resolver.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "support/compressed_time.h"

using tavix::testsupport::CompressedTime;

namespace {

// A listening socket on 127.0.0.1 with a free port.
struct Listener {
  Listener() {
    socket.Create(SOCK_STREAM);
    socket.Bind(CSocketAddress("127.0.0.1", 0));
    socket.Listen();
    socket.GetSockName(address);
  }
  CBlockingSocket socket;
  CSocketAddress address;
};

// A client connected on loopback and the peer its listener accepted.
struct ConnectedPair {
  ConnectedPair() {
    client.Create(SOCK_STREAM);
    client.Connect(listener.address, 5);
    CSocketAddress from;
    accepted = listener.socket.Accept(peer, from);
  }
  Listener listener;
  CBlockingSocket client;
  CBlockingSocket peer;
  bool accepted = false;
};

std::string operationOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const CBlockingSocketException& e) {
    return e.Operation();
  }
  return {};
}


}  // namespace

TEST(CBlockingSocket, ReceiveWithoutASocketReturnsMinusOneAtOnce) {
  CBlockingSocket s;
  char buffer[4];
  EXPECT_EQ(s.GetHandle(), -1);
  EXPECT_EQ(s.Receive(buffer, sizeof buffer, 30), -1);
}

TEST(CBlockingSocket, CloseTwiceAndCleanupAfterCloseDoNothing) {
  CBlockingSocket s;
  s.Create(SOCK_STREAM);
  EXPECT_GE(s.GetHandle(), 0);
  s.Close();
  EXPECT_EQ(s.GetHandle(), -1);
  EXPECT_NO_THROW(s.Close());
  EXPECT_NO_THROW(s.Cleanup());
}

TEST(CBlockingSocket, WritesEverythingAndReceivesUntilThePeerCloses) {
  ConnectedPair pair;
  ASSERT_TRUE(pair.accepted);
  CBlockingSocket& client = pair.client;
  CBlockingSocket& peer = pair.peer;

  // Larger than the socket buffers, so send takes it in several chunks.
  const std::vector<char> data(4 << 20, 'x');
  std::atomic<std::size_t> received{0};
  std::thread reader([&] {
    std::vector<char> buffer(65536);
    while (true) {
      const int got = peer.Receive(buffer.data(), static_cast<int>(buffer.size()), 5);
      if (got < 0) break;
      received += static_cast<std::size_t>(got);
    }
  });
  EXPECT_EQ(client.Write(data.data(), static_cast<int>(data.size()), 5), static_cast<int>(data.size()));
  client.Close();
  reader.join();
  EXPECT_EQ(received.load(), data.size());
}

TEST(CBlockingSocketTimeout, ReceiveTimesOutWithMinusOne) {
  Listener l;
  CBlockingSocket client;
  client.Create(SOCK_STREAM);
  client.Connect(l.address, 5);
  // Only the receive that must time out runs on the short clock, not the connect.
  const CompressedTime compressed(0.01);
  char buffer[8];
  EXPECT_EQ(client.Receive(buffer, sizeof buffer, 10), -1);
}

TEST(CBlockingSocketTimeout, AReceiveUnderWayEndsSoonAfterTheClockIsCompressed) {
  Listener l;
  CBlockingSocket client;
  client.Create(SOCK_STREAM);
  client.Connect(l.address, 5);
  std::promise<void> started;
  auto received = std::async(std::launch::async, [&] {
    char buffer[8];
    started.set_value();
    return client.Receive(buffer, sizeof buffer, 120);
  });
  started.get_future().wait();
  // Two nominal minutes left become a fraction of a second.
  const CompressedTime compressed(0.0005);
  ASSERT_EQ(received.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(received.get(), -1);
}

TEST(CBlockingSocketTimeout, SendToAPeerThatNeverReadsTimesOut) {
  Listener l;
  CBlockingSocket client;
  client.Create(SOCK_STREAM);
  client.Connect(l.address, 5);
  const std::vector<char> data(64 << 20, 'y');
  const CompressedTime compressed(0.01);
  EXPECT_EQ(operationOf([&] { client.Write(data.data(), static_cast<int>(data.size()), 10); }), "Send timeout");
}

TEST(CBlockingSocket, NamesTheFailedOperation) {
  Listener l;
  const WORD port = l.address.GetPortHostOrder();
  l.socket.Close();
  CBlockingSocket client;
  client.Create(SOCK_STREAM);
  EXPECT_EQ(operationOf([&] { client.Connect(CSocketAddress("127.0.0.1", port), 5); }), "Connect");
  const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{{"recorder.test", "127.0.0.9"}});
  EXPECT_EQ(operationOf([] { CBlockingSocket::GetHostByName("no-such-host.invalid", 80); }), "GetHostByName");
  EXPECT_EQ(operationOf([] { CBlockingSocket::GetHostByName("", 80); }), "GetHostByName");
}

// Without a resolver installed the text goes to the system's lookup, which reads numbers itself (a
// name there would ask the machine's name servers).
TEST(CBlockingSocket, ResolvesNumbersThroughTheSystemsLookup) {
  const CSocketAddress dotted = CBlockingSocket::GetHostByName("127.0.0.7", 8080);
  EXPECT_EQ(dotted.DottedText(), "127.0.0.7");
  EXPECT_EQ(dotted.GetPortHostOrder(), 8080);
  EXPECT_EQ(CBlockingSocket::GetHostByName("127.1", 80).DottedText(), "127.0.0.1");
  EXPECT_EQ(CSocketAddress("10.0.0.1", 80).GetAddressHostOrder(), 0x0A000001u);
}

TEST(CBlockingSocket, AsksTheInstalledResolverForNames) {
  const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{{"recorder.test", "127.0.0.9"}});
  const CSocketAddress found = CBlockingSocket::GetHostByName("recorder.test", 81);
  EXPECT_EQ(found.DottedText(), "127.0.0.9");
  EXPECT_EQ(found.GetPortHostOrder(), 81);
}

// A thread that outlives its test's resolver and looks up one of the test's names is refused and
// fails the test: the name never reaches the system. The name is one the system answers itself,
// without a name server, so a lookup handed to it would be seen succeeding.
TEST(ScopedNameResolver, ANameLookedUpAfterItsResolverEndedNeverReachesTheSystem) {
  {
    const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{{"127.0.0.5", "127.0.0.6"}});
    EXPECT_EQ(CBlockingSocket::GetHostByName("127.0.0.5", 80).DottedText(), "127.0.0.6");
  }
  std::string operation;
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      std::thread([&] { operation = operationOf([] { CBlockingSocket::GetHostByName("127.0.0.5", 80); }); }).join(),
      "\"127.0.0.5\" was looked up after the resolver of its test had ended");
  EXPECT_EQ(operation, "GetHostByName");
  // Names no test's resolver gave still go to the system's lookup.
  EXPECT_EQ(CBlockingSocket::GetHostByName("127.0.0.7", 80).DottedText(), "127.0.0.7");
}

TEST(CBlockingSocket, WaitsEndWhenTheWorkerIsAskedToStop) {
  Listener l;
  std::atomic<int> received{0};
  std::atomic<bool> accepted{true};
  auto receiver = tavix::platform::startThread("receiver", [&] {
    CBlockingSocket client;
    client.Create(SOCK_STREAM);
    client.Connect(l.address, 5);
    char buffer[8];
    received = client.Receive(buffer, sizeof buffer, 600);
    return 0u;
  });
  auto acceptor = tavix::platform::startThread("acceptor", [&] {
    Listener idle;
    CBlockingSocket peer;
    CSocketAddress from;
    accepted = idle.socket.Accept(peer, from);
    return 0u;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  tavix::platform::endThread(receiver, 5000);
  tavix::platform::endThread(acceptor, 5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(received.load(), -1);
  EXPECT_FALSE(accepted.load());
}

TEST(CBlockingSocket, ACancelCheckThatTurnsTrueFailsEveryWait) {
  // Bytes are waiting and the peer reads, so only the cancel check can make the calls fail.
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled);
    ConnectedPair pair;
    ASSERT_TRUE(pair.accepted);
    CBlockingSocket& client = pair.client;
    ASSERT_EQ(pair.peer.Write("abc", 3, 5), 3);

    client.SetCancel([&] { return cancelled; });
    char buffer[8];
    EXPECT_EQ(client.Receive(buffer, sizeof buffer, 600), cancelled ? -1 : 3);
    EXPECT_EQ(operationOf([&] { client.Write("x", 1, 600); }), cancelled ? "Send timeout" : "");
  }
}

TEST(CBlockingSocket, DatagramsTravelOnLoopback) {
  CBlockingSocket receiver;
  receiver.Create(SOCK_DGRAM);
  receiver.Bind(CSocketAddress("127.0.0.1", 0));
  CSocketAddress to;
  receiver.GetSockName(to);
  CBlockingSocket sender;
  sender.Create(SOCK_DGRAM);
  sender.m_saTarget = to;
  EXPECT_EQ(sender.Sendto("ping", 4), 4);
  EXPECT_EQ(sender.SendDatagram("pong", 4, to, 5), 4);
  char buffer[8] = {};
  CSocketAddress from;
  EXPECT_EQ(receiver.ReceiveDatagram(buffer, sizeof buffer, from, 5), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
  EXPECT_EQ(receiver.ReceiveDatagram(buffer, sizeof buffer, from, 5), 4);
  EXPECT_EQ(std::string(buffer, 4), "pong");
  EXPECT_EQ(from.DottedText(), "127.0.0.1");
}
