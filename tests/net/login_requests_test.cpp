/*
 * Checks the two query builders used at login. The login query must ignore any session identifier
 * already held in g_szSessionID, and it must percent-encode the password. The device-information
 * query adds a Cookie only when a session is set, and adds NEWHR=1 only for some pairs of model
 * and firmware. Each test sets g_szSessionID back to empty afterwards, because that value is
 * shared by the whole process.
 */
#include "app/session_requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/kernel_object.h"
#include "app/session_globals.h"

TEST(LoginRequests, TheLoginNeverCarriesTheSession) {
  // A session is set first so the test can show that the login target leaves it out; the space in
  // "a b" goes out as %20.
  g_szSessionID.set("OLD");
  EXPECT_EQ(BuildLoginQuery("admin", "a b").Target(), "/Login.cgi?Username=admin&Password=a%20b");
  g_szSessionID.set("");
}

TEST(LoginRequests, TheSessionAsksForTheNewerFrameHeaderByModelAndFirmware) {
  struct Case {
    const char* model;
    const char* firmware;
    const char* session;
    std::string target;
  };
  // The rows pin the NEWHR edges: K47R has it at 1006 but not at 1005, K41R has it at 1046, K43R
  // lacks it at 1045, P20T has it even at 0001 and H61N lacks it even at 9999. The empty session
  // in the third row drops the Cookie item entirely.
  const Case cases[] = {
      {"K41R", "1046", "S", "/Getdeviceinfo.cgi?Cookie=S&RES=1&QUA=2&CH=3&NEWHR=1"},
      {"K43R", "1045", "S", "/Getdeviceinfo.cgi?Cookie=S&RES=1&QUA=2&CH=3"},
      {"K47R", "1006", "", "/Getdeviceinfo.cgi?RES=1&QUA=2&CH=3&NEWHR=1"},
      {"K47R", "1005", "S", "/Getdeviceinfo.cgi?Cookie=S&RES=1&QUA=2&CH=3"},
      {"P20T", "0001", "S", "/Getdeviceinfo.cgi?Cookie=S&RES=1&QUA=2&CH=3&NEWHR=1"},
      {"H61N", "9999", "S", "/Getdeviceinfo.cgi?Cookie=S&RES=1&QUA=2&CH=3"},
  };
  for (const auto& c : cases) {
    auto app = std::make_unique<KernelObject>();
    app->str_ProductID.set(c.model);
    app->str_FWVersion.set(c.firmware);
    // These three settings become RES=1, QUA=2 and CH=3 in that order.
    app->CSettingINI.m_dwImageResolution = 1;
    app->CSettingINI.m_dwAlarmTriggerQuality = 2;
    app->CSettingINI.m_bSelectedChannel = 3;
    g_szSessionID.set(c.session);
    EXPECT_EQ(BuildSessionDeviceInfoQuery(*app).Target(), c.target) << c.model << " " << c.firmware;
  }
  g_szSessionID.set("");
}
