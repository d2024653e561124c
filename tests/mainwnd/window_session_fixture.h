#pragma once

#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "net/cgi_command_table.h"
#include "net/scoped_kernel_object.h"
#include "platform/message_box.h"
#include "res/string_table.h"
#include "support/devsim_fixture.h"

namespace tavix::test {

// A fresh shared state logged in to a simulator, with every message box recorded.
class WindowSessionFixture {
 public:
  WindowSessionFixture() {
    LocalIpAddress.set("127.0.0.1");
    g_szSessionID.set("");
    tavix::platform::setMessageBoxSink([this](std::string_view text) { messages.emplace_back(text); });
  }
  ~WindowSessionFixture() {
    tavix::platform::setMessageBoxSink(nullptr);
    g_szSessionID.set("");
  }

  bool logIn(const tavix::testsupport::Devsim& devsim, const char* user = "admin", const char* password = "admin") {
    app.settings().m_strServerName.set(devsim.address());
    app.settings().m_wWebPort = devsim.port();
    // The login window keeps the account it logged in with, as the settings' login.
    app.settings().m_strUserName.set(user);
    app.settings().m_strPassword.set(password);
    return tavix::app::TakeLoginReply(tavix::app::SendLoginRequest(tavix::net::kCgiLogin, tavix::net::BuildLoginQuery(user, password), 15), *app);
  }

  static std::string text(unsigned id) { return std::string(tavix::res::LoadStringText(id)); }

  std::vector<std::string> messages;
  ScopedKernelObject app;
};

}  // namespace tavix::test
