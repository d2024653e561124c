/*
 * Covers the ICMP echo request builder and its checksum, CPing against loopback and an
 * unresolvable name, and DectectSocketConnection against a real listening port. The name lookup
 * runs under a ScopedNameResolver with an empty table, so it fails without reaching a name server.
 * The loopback pings are skipped when the machine cannot open an ICMP socket.
 */
#include "net/ping.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/device_reach.h"
#include "net/blocking_socket.h"
#include "net/scoped_kernel_object.h"
#include "net/scoped_name_resolver.h"

using tavix::net::BuildEchoRequest;
using tavix::net::EchoRequest;
using tavix::net::InternetChecksum;

namespace {

// Tries a raw socket first and then a datagram ICMP socket; if either opens, pinging is possible
// here.
bool icmpAllowed() {
  for (int type : {SOCK_RAW, SOCK_DGRAM}) {
    const int fd = socket(AF_INET, type, IPPROTO_ICMP);
    if (fd >= 0) {
      close(fd);
      return true;
    }
  }
  return false;
}

}  // namespace

TEST(EchoRequest, CarriesItsNumbersAndAVerifyingChecksum) {
  // Byte 0 is type 8 and byte 1 is code 0, and 1 and 2 sit low byte first at offsets 4 and 6. A
  // checksum taken over the finished request, its own checksum field included, must come to 0.
  const EchoRequest r = BuildEchoRequest(1, 2, 0x04030201);
  EXPECT_EQ(r[0], 8);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[4], 1);
  EXPECT_EQ(r[5], 0);
  EXPECT_EQ(r[6], 2);
  EXPECT_EQ(r[7], 0);
  EXPECT_EQ(r[8], 0);
  EXPECT_EQ(r[9], 1);
  EXPECT_EQ(r[12], 4);
  EXPECT_EQ(r[13], 32);
  EXPECT_EQ(r[44], 63);
  EXPECT_EQ(InternetChecksum(r.data(), r.size()), 0);
}

TEST(InternetChecksum, AddsAnOddLastByteAsTheLowByte) {
  const BYTE odd[] = {0x01, 0x02, 0x03};
  // The odd last byte 0x03 is added as the low byte of a final word, so the sum is 0x0201 + 0x0003
  // before complementing.
  EXPECT_EQ(InternetChecksum(odd, sizeof odd), static_cast<WORD>(~(0x0201 + 0x03)));
  const BYTE carry[] = {0xFF, 0xFF, 0x01, 0x00};
  // 0xFFFF + 0x0001 is 0x10000; folding the carry back gives 0x0001, whose complement is expected.
  EXPECT_EQ(InternetChecksum(carry, sizeof carry), static_cast<WORD>(~0x0001));
}

TEST(CPing, LoopbackAnswersAndAnUnknownNameOrAnotherNumbersTextDoesNot) {
  CPing ping;
  {
    const tavix::test::ScopedNameResolver names;
    EXPECT_EQ(ping.Ping("no-such-host.invalid"), 0);
  }
  if (!icmpAllowed()) GTEST_SKIP() << "this machine allows no ICMP socket";
  EXPECT_EQ(ping.Ping("127.0.0.1"), 1);
  // Each is 127.0.0.1 to the system, which would answer.
  for (const char* text : {"0x7f.0.0.1", "0177.0.0.1", "127.1"}) EXPECT_EQ(ping.Ping(text), 0) << text;
}

TEST(DectectSocketConnection, ConnectsToAListeningPortOnly) {
  CBlockingSocket listener;
  listener.Create(SOCK_STREAM);
  // Port 0 lets the system pick a free port, read back through GetSockName.
  listener.Bind(CSocketAddress("127.0.0.1", 0));
  listener.Listen();
  CSocketAddress bound;
  listener.GetSockName(bound);
  // The scoped object swaps in g_lpApp, so DectectSocketConnection reads this test's server name
  // and port.
  tavix::test::ScopedKernelObject app;
  app.settings().m_wWebPort = bound.GetPortHostOrder();

  app.settings().m_strServerName.set("");
  // An empty server name gives 0, the name with a listener gives 1, and the same name after Close
  // gives 0.
  EXPECT_EQ(DectectSocketConnection(), 0);
  app.settings().m_strServerName.set("127.0.0.1");
  EXPECT_EQ(DectectSocketConnection(), 1);
  listener.Close();
  EXPECT_EQ(DectectSocketConnection(), 0);
}
