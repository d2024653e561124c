// The refusal of an address the login cannot connect to as typed.
#include "login/server_address.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerAddress, TheRefusalNamesTheBoxAfterACompleteSentence) {
  EXPECT_EQ(tavix::login::NotAServerAddressText("IP"),
            "The address is not valid. Type four numbers from 0 to 255 separated by dots, or a host name of "
            "letters, digits, \"-\", \"_\" and \".\", in:\nIP");
}

}  // namespace
