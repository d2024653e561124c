#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "login/login_reply.h"
#include "net/reply_items.h"

using tavix::login::LoginReplyResult;
using tavix::login::TakeLoginDialogReply;
using tavix::net::IsValidSessionId;

// Feeds arbitrary bytes to the login window's reading of the "/Login.cgi" reply; an
// accepted reply leaves a usable session identifier, a refused one none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto app = std::make_unique<KernelObject>();
  g_szSessionID.set("");
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const LoginReplyResult result = TakeLoginDialogReply(reply, *app);
  const std::string id = g_szSessionID.get();
  if (result == LoginReplyResult::kOk && !IsValidSessionId(id)) __builtin_trap();
  if (result != LoginReplyResult::kOk && !id.empty()) __builtin_trap();
  return 0;
}
