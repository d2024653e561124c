/*
 * Gives each test a client that can log in to a simulated recorder. SetUp resets the local address
 * and clears the session id. logIn points the app's server name and web port at a started Devsim,
 * sends the login with the simulator's credentials, and hands the reply to TakeLoginReply, which
 * fills in app.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "net/cgi_command_table.h"
#include "app/login_worker.h"
#include "net/login_requests.h"
#include "net/scoped_kernel_object.h"
#include "support/devsim_fixture.h"

namespace tavix::test {

// A client logged in to a simulated recorder.
class RecorderSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalIpAddress.set("127.0.0.1");
    g_szSessionID.set("");
  }

  // Call only after the Devsim has started. Returns whether TakeLoginReply accepted the reply.
  bool logIn(const tavix::testsupport::Devsim& devsim) {
    app.settings().m_strServerName.set(devsim.address());
    app.settings().m_wWebPort = devsim.port();
    const std::string reply = tavix::app::SendLoginRequest(
        tavix::net::kCgiLogin,
        tavix::net::BuildLoginQuery(tavix::testsupport::Devsim::kUser, tavix::testsupport::Devsim::kPassword), 15);
    return tavix::app::TakeLoginReply(reply, *app);
  }

  ScopedKernelObject app;
};

}  // namespace tavix::test
