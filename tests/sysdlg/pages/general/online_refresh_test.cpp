/*
 * Checks that the refresh button on the online-user page asks the device again for its online list
 * and adds a row for a session that logged in meanwhile, without any message box.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "app/session_requests.h"
#include "net/cgi_command_table.h"
#include "net/login_requests.h"
#include "sysdlg/sheet/pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

class OnlineRefresh : public ::testing::Test, protected tavix::test::PagesFixture {};

// Counts GetSysCfg requests whose Option is ONLINE; each match adds one because the bool
// comparison converts to 1, so the test can compare the count before and after a click.
std::size_t OnlineFetches(const Devsim& devsim) {
  std::size_t count = 0;
  for (const auto& request : devsim.requestsTo("/GetSysCfg.cgi")) count += request.param("Option") == "ONLINE";
  return count;
}

TEST_F(OnlineRefresh, InfoRefreshAsksTheDeviceAgainAndShowsANewSession) {
  Devsim devsim({"--account", "guest:guest:10"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Online User Info"));
  auto* list = on<QTreeWidget>(PageNumber::OnlineUser, 1349);
  const int rows = list->topLevelItemCount();
  ASSERT_GE(rows, 1);
  const std::size_t fetches = OnlineFetches(devsim);

  // Another user logs in while the page shows.
  EXPECT_FALSE(tavix::app::SendLoginRequest(tavix::net::kCgiLogin, tavix::net::BuildLoginQuery("guest", "guest"), 15)
                   .empty());
  on<QPushButton>(PageNumber::OnlineUser, 1311)->click();
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_EQ(OnlineFetches(devsim), fetches + 1);
  ASSERT_EQ(list->topLevelItemCount(), rows + 1);
  EXPECT_EQ(list->topLevelItem(rows)->text(0), "guest");
}

}  // namespace
