/*
 * Tests that one simulated device answers on several loopback endpoints, that an endpoint outside
 * loopback stops the start, and that the request log masks password fields of written
 * configuration sections unless `--log-secrets` is given. Each test starts its own Devsim, talks
 * to it through `exchange`, and checks the replies and the logged requests.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/devsim_fixture.h"
#include "support/loopback_client.h"

namespace tavix::testsupport {
namespace {

TEST(DevsimEndpoints, ServesTheSameDeviceOnFurtherLoopbackEndpoints) {
  Devsim devsim({"--also-listen", "127.0.0.2", "--also-listen", "127.0.0.1:0"});
  ASSERT_TRUE(devsim.started());
  const auto& endpoints = devsim.endpoints();
  ASSERT_EQ(endpoints.size(), 3u);
  EXPECT_EQ(endpoints[0].address, "127.0.0.1");
  EXPECT_EQ(endpoints[1].address, "127.0.0.2");
  EXPECT_EQ(endpoints[1].port, devsim.port());
  EXPECT_EQ(endpoints[2].address, "127.0.0.1");
  EXPECT_NE(endpoints[2].port, devsim.port());

  // A session opened on one endpoint is the same device's on every other.
  const auto login = exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin");
  const std::string session = replyItem(login.body, "Session-ID");
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(exchange(endpoints[1].port, "/Getdeviceinfo.cgi?Cookie=" + session, "", "127.0.0.2").status, 200);
  EXPECT_EQ(exchange(endpoints[2].port, "/Getdeviceinfo.cgi?Cookie=" + session, "").status, 200);

  const auto infos = devsim.requestsTo("/Getdeviceinfo.cgi");
  ASSERT_EQ(infos.size(), 2u);
  // The `local` field records which endpoint took each connection. It tells apart the two info
  // requests that share a path, and the login.
  EXPECT_EQ(infos[0].local, "127.0.0.2:" + std::to_string(devsim.port()));
  EXPECT_EQ(infos[1].local, "127.0.0.1:" + std::to_string(endpoints[2].port));
  EXPECT_EQ(devsim.requestsTo("/Login.cgi")[0].local, "127.0.0.1:" + std::to_string(devsim.port()));
}

TEST(DevsimEndpoints, RefusesAFurtherEndpointOutsideLoopback) {
  Devsim devsim({"--also-listen", "10.0.0.1:0"});
  EXPECT_FALSE(devsim.started());
}

// The password fields of each section a client writes, and whether the log shows them.
TEST(DevsimEndpoints, MasksThePasswordFieldsOfWrittenSectionsUnlessAskedNotTo) {
  struct Case {
    const char* option;
    std::size_t size;
    std::size_t secretAt, secretSize;
  };
  // Each case gives a section, the body size written, and the offset and length of its password
  // field. For SMTP the 440-byte body has its field at 408 to 439, which ends the body, so the
  // after-field check at 206 is skipped.
  constexpr Case kCases[] = {
      {"FTP", 104, 52, 16}, {"SECURE", 196, 88, 80}, {"SMTP", 440, 408, 32}, {"PPPOE", 68, 52, 16}};
  for (bool secrets : {false, true}) {
    Devsim devsim(secrets ? std::vector<std::string>{"--log-secrets", "--firmware", "1046"}
                          : std::vector<std::string>{"--firmware", "1046"});
    ASSERT_TRUE(devsim.started());
    const std::string session =
        replyItem(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").body, "Session-ID");
    for (const auto& c : kCases) {
      // A body of all 'x' makes masking show as '*' over exactly the field's bytes. The checks at
      // 205 and 207 confirm that the neighbouring bytes stay 'x'.
      std::string body(c.size, 'x');
      exchange(devsim.port(), std::string("/SetSysCfg.cgi?Option=") + c.option + "&Cookie=" + session, body);
      const auto logged = devsim.requestsTo("/SetSysCfg.cgi").back();
      ASSERT_EQ(logged.body.size(), c.size) << c.option;
      const std::string secret = logged.body.substr(c.secretAt, c.secretSize);
      EXPECT_EQ(secret, std::string(c.secretSize, secrets ? 'x' : '*')) << c.option;
      EXPECT_EQ(logged.body[c.secretAt - 1], 'x') << c.option;
      if (c.secretAt + c.secretSize < c.size) {
        EXPECT_EQ(logged.body[c.secretAt + c.secretSize], 'x') << c.option;
      }
    }
  }
}

}  // namespace
}  // namespace tavix::testsupport
