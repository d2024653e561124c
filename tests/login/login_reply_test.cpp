/*
 * Tests TakeLoginDialogReply, which reads a login reply made of `key=value;` pairs into the global
 * session id and a kernel object. Each case builds a fresh ScopedKernelObject and seeds stale
 * values first. It then calls the function and checks the returned result. Finally it checks which
 * fields were overwritten and which were left alone. The session id lives in the global
 * g_szSessionID, which outlives every kernel object, so tests clear it when they finish.
 */
#include "login/login_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/scoped_kernel_object.h"

using tavix::login::kLoginModelCodes;
using tavix::login::LoginReplyResult;
using tavix::login::TakeLoginDialogReply;

namespace {

// One table row holds a reply, the expected result and the session, firmware and product values
// expected afterwards. Expecting "OLDV" or "OLD" means that field must keep its seeded value.
struct Case {
  std::string_view name;
  std::string reply;
  LoginReplyResult want;
  std::string_view session;
  std::string_view firmware;
  std::string_view product;
};

// The "63 characters are kept" case sends these 63 characters followed by "xyz", a 66-character
// id. It expects only the first 63 to be stored.
const std::string k63(63, 's');

const Case kCases[] = {
    {"full reply", "Session-ID=abc;Firmware-Version=1031;Product-ID=K41R;MAC-Address=00E0A1B2C3D4;Host-Name=DVR1;",
     LoginReplyResult::kOk, "abc", "1031", "K41R"},
    {"no Product-ID is not checked", "Session-ID=abc;Firmware-Version=1031;", LoginReplyResult::kOk, "abc", "1031",
     "OLD"},
    {"unknown model", "Session-ID=abc;Firmware-Version=1031;Product-ID=H67N;", LoginReplyResult::kUnsupported, "", "",
     "H67N"},
    {"model codes compare exactly", "Session-ID=abc;Product-ID=k41r;", LoginReplyResult::kUnsupported, "", "",
     "k41r"},
    {"no Session-ID", "Firmware-Version=1031;Product-ID=K41R;", LoginReplyResult::kProcedureFailed, "", "OLDV",
     "OLD"},
    {"empty reply", "", LoginReplyResult::kProcedureFailed, "", "OLDV", "OLD"},
    {"a last Session-ID without its ; runs to the end", "Firmware-Version=1031;Session-ID=abc",
     LoginReplyResult::kOk, "abc", "1031", "OLD"},
    {"a last Firmware-Version without its ; is taken", "Session-ID=abc;Product-ID=P20T;Firmware-Version=1040",
     LoginReplyResult::kOk, "abc", "1040", "P20T"},
    {"63 characters are kept", "Session-ID=" + k63 + "xyz;Product-ID=H65N;", LoginReplyResult::kOk, k63, "OLDV",
     "H65N"},
    {"a session id with a separator is refused", "Session-ID=a&b;Product-ID=K41R;",
     LoginReplyResult::kProcedureFailed, "", "OLDV", "OLD"},
    {"first occurrence wins", "Session-ID=one;Session-ID=two;Product-ID=K47R;", LoginReplyResult::kOk, "one", "OLDV",
     "K47R"},
};

TEST(LoginDialogReply, TakesOrRefusesTheReply) {
  for (const auto& c : kCases) {
    tavix::test::ScopedKernelObject app;
    // Seeding stale values lets each case tell a field that was written from one that was left
    // alone.
    g_szSessionID.set("stale");
    app->str_FWVersion.set("OLDV");
    app->str_ProductID.set("OLD");
    EXPECT_EQ(TakeLoginDialogReply(c.reply, *app), c.want) << c.name;
    // After kProcedureFailed the session id is not checked.
    if (c.want != LoginReplyResult::kProcedureFailed) {
      EXPECT_EQ(g_szSessionID.get(), c.session) << c.name;
    }
    EXPECT_EQ(app->str_FWVersion.get(), c.firmware) << c.name;
    EXPECT_EQ(app->str_ProductID.get(), c.product) << c.name;
  }
  // Clearing the global keeps this test's session id from leaking into later tests.
  g_szSessionID.set("");
}

TEST(LoginDialogReply, TakesTheMacAddressAndItsLastTwoBytes) {
  struct MacCase {
    std::string_view value;
    std::string_view stored;
    WORD last1, last2;
  };
  const MacCase cases[] = {
      {"00E0A1B2C3D4", "00E0A1B2C3D4", 0xC3, 0xD4},
      {"00e0a1b2c3f5", "00e0a1b2c3f5", 0xC3, 0xF5},
      {"00E0A1B2C3D4FFFF", "00E0A1B2C3D4", 0xC3, 0xD4},
      // Not twelve hex digits: the text is kept, the last-connection bytes are not touched.
      {"00E0A1B2C3ZZ", "00E0A1B2C3ZZ", 7, 8},
  };
  for (const auto& c : cases) {
    tavix::test::ScopedKernelObject app;
    // The words are seeded with 7 and 8 so the malformed-MAC case can show they stay untouched.
    app.settings().m_wLastMac1 = 7;
    app.settings().m_wLastMac2 = 8;
    const std::string reply = "Session-ID=abc;Product-ID=K41R;MAC-Address=" + std::string(c.value) + ";Host-Name=h;";
    ASSERT_EQ(TakeLoginDialogReply(reply, *app), LoginReplyResult::kOk) << c.value;
    // Only 12 characters are compared, so a 16-digit value must be cut to its first 12. The last
    // two bytes come from digits 9 to 12, so "C3D4" gives 0xC3 and 0xD4.
    EXPECT_EQ(std::string(app->ch_MacAddress, 12), c.stored) << c.value;
    EXPECT_EQ(app.settings().m_wLastMac1.load(), c.last1) << c.value;
    EXPECT_EQ(app.settings().m_wLastMac2.load(), c.last2) << c.value;
    EXPECT_EQ(app->str_HostName.get(), "h");
  }
  g_szSessionID.set("");
}

TEST(LoginDialogReply, ARefusedModelStoresNoMacOrHostName) {
  tavix::test::ScopedKernelObject app;
  app->str_HostName.set("before");
  EXPECT_EQ(TakeLoginDialogReply("Session-ID=abc;Product-ID=X1;MAC-Address=00E0A1B2C3D4;Host-Name=h;", *app),
            LoginReplyResult::kUnsupported);
  EXPECT_EQ(app->str_HostName.get(), "before");
  // A refused model must leave the MAC buffer as a fresh object has it, all zero bytes.
  EXPECT_EQ(std::string(app->ch_MacAddress, 12), std::string(12, '\0'));
}

TEST(LoginDialogReply, AcceptsEachOfTheEightModels) {
  // Each code in kLoginModelCodes, sent as Product-ID, must be accepted.
  for (auto code : kLoginModelCodes) {
    tavix::test::ScopedKernelObject app;
    EXPECT_EQ(TakeLoginDialogReply("Session-ID=abc;Product-ID=" + std::string(code) + ";", *app),
              LoginReplyResult::kOk)
        << code;
  }
  g_szSessionID.set("");
}

}  // namespace
