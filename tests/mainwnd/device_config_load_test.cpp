/*
 * Tests which configuration sections are fetched for a model and firmware, and how
 * LoadDeviceConfig fetches them from the simulator. LoadDeviceConfig returns 1 when every fetch
 * arrives and 0 on a failure or a stop. Its optional predicate is asked before each fetch.
 */
#include "mainwnd/device_config_load.h"

#include <gtest/gtest.h>

#include "mainwnd/window_session_fixture.h"

using tavix::mainwnd::DeviceConfigFetches;
using tavix::testsupport::Devsim;

// From these cases: K41R firmware 1024 and K47R 0003 need one fetch. K41R 1023 and K47R 0002 need
// eleven, and the tenth is marked olderPppoe.
TEST(DeviceConfigLoad, SectionsByModelAndFirmware) {
  EXPECT_EQ(DeviceConfigFetches("K41R", "1024").size(), 1u);
  EXPECT_EQ(DeviceConfigFetches("K47R", "0003").size(), 1u);
  const auto old = DeviceConfigFetches("K41R", "1023");
  ASSERT_EQ(old.size(), 11u);
  EXPECT_TRUE(old[9].olderPppoe);
  EXPECT_EQ(DeviceConfigFetches("K47R", "0002").size(), 11u);
  EXPECT_TRUE(DeviceConfigFetches("K47R", "0002")[9].olderPppoe);
}

class DeviceConfigLoadTest : public ::testing::Test, protected tavix::test::WindowSessionFixture {};

TEST_F(DeviceConfigLoadTest, FetchesSectionBySectionOnOldFirmware) {
  Devsim devsim({"--firmware", "1023"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  EXPECT_EQ(LoadDeviceConfig(*app), 1);
  std::vector<std::string> options;
  // A request without an Option parameter counts as an empty string.
  for (const auto& r : devsim.requestsTo("/GetSysCfg.cgi")) options.push_back(r.param("Option").value_or(""));
  EXPECT_EQ(options, (std::vector<std::string>{"IP", "ONLINE", "ALARM", "SECURE", "SMTP", "FTP", "RS485", "DVRLIVE",
                                               "DVRREC", "PPPOE", "DNS"}));
}

TEST_F(DeviceConfigLoadTest, StopsAtTheFirstFailure) {
  // Every GetSysCfg answers 500, so the load gives 0 after the very first request.
  Devsim devsim({"--fault", "/GetSysCfg.cgi=status-500"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  EXPECT_EQ(LoadDeviceConfig(*app), 0);
  EXPECT_EQ(devsim.requestsTo("/GetSysCfg.cgi").size(), 1u);
}

// The close may begin between two fetches: from then on nothing more is sent, and the load
// counts as failed though every section fetched so far arrived.
TEST_F(DeviceConfigLoadTest, NoFetchFollowsTheStop) {
  Devsim devsim({"--firmware", "1023"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  for (const std::size_t fetchesBeforeStop : {std::size_t{0}, std::size_t{1}, std::size_t{6}}) {
    const std::size_t before = devsim.requestsTo("/GetSysCfg.cgi").size();
    std::size_t asked = 0;
    // The predicate returns true once it has been asked fetchesBeforeStop times. With 6, the first
    // six asks let six fetches go and the seventh stops the load. The count is taken relative to
    // the requests before each round.
    EXPECT_EQ(LoadDeviceConfig(*app, [&] { return asked++ >= fetchesBeforeStop; }), 0) << fetchesBeforeStop;
    EXPECT_EQ(devsim.requestsTo("/GetSysCfg.cgi").size() - before, fetchesBeforeStop);
  }
}
