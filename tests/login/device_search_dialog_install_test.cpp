/*
 * Checks that installing the login area dialogs leaves none of the five dialog slots empty,
 * starting from a cleared set.
 */
#include "login/device_search_dialog_install.h"

#include <gtest/gtest.h>

#include "login/login_area_dialogs.h"

TEST(LoginAreaDialogs, EverySlotIsFilled) {
  // Clearing first means any filled slot can only come from the install call; the returned set is
  // put back at the end.
  const tavix::LoginAreaDialogs previous = tavix::setLoginAreaDialogs({});
  tavix::InstallLoginAreaDialogs();
  const auto& dialogs = tavix::loginAreaDialogs();
  EXPECT_TRUE(dialogs.deviceSearch);
  EXPECT_TRUE(dialogs.pickFolder);
  EXPECT_TRUE(dialogs.copyProgram);
  EXPECT_TRUE(dialogs.connectProgress);
  EXPECT_TRUE(dialogs.upgradeFirmware);
  tavix::setLoginAreaDialogs(previous);
}
