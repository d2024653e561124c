/*
 * Tests reading the device info reply, a run of KEY=value; items, into a DeviceInfoReply for a
 * given model, firmware and capability word, and applying it to a KernelObject. Parsing builds the
 * peripheral list from LINKDEVICE, the MASTERNUM and SLAVENUM groups, and RETR. It also takes the
 * versions and flags, and applying writes only the items the text held.
 */
#include "mainwnd/device_info_reply.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/kernel_object.h"
#include "ptz/ptz_slave_list.h"

using tavix::mainwnd::ApplyDeviceInfoReply;
using tavix::mainwnd::DeviceInfoContext;
using tavix::mainwnd::DeviceInfoReply;
using tavix::mainwnd::ParseDeviceInfoReply;
using tavix::mainwnd::ReplyPeripheral;
using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_KIND4;

namespace {

// Defaults give a K41R recorder on firmware 1046 with no capability bits.
DeviceInfoContext recorder(const char* model = "K41R", const char* firmware = "1046", DWORD capability = 0) {
  return {model, firmware, capability, 0};
}

}  // namespace

// The values preset here are missing from the reply, so they must survive the apply. The one-entry
// C_ControlD list stays because the reply brings no peripherals and no RETR.
TEST(DeviceInfoReply, LeavesAbsentItemsAlone) {
  auto app = std::make_unique<KernelObject>();
  app->dw_LifeTime = -1;
  app->b_MultiChannel = 1;
  app->str_BootVersion.set("old");
  app->C_ControlD.Add(0, 3, 8, SLAVE_KIND2);

  const auto reply = ParseDeviceInfoReply("LIFETIME=30;USERLEVEL=10;VIDEOMODE=1;", recorder());
  ApplyDeviceInfoReply(reply, *app);

  EXPECT_EQ(app->dw_LifeTime, 30);
  EXPECT_EQ(app->w_UserLevel, 10);
  EXPECT_EQ(app->b_VideoMode, 1);
  EXPECT_EQ(app->b_MultiChannel, 1);
  EXPECT_EQ(app->str_BootVersion.get(), "old");
  EXPECT_FALSE(reply.retr);
  EXPECT_EQ(app->C_ControlD.Count(), 1);
}

TEST(DeviceInfoReply, ReadsThePeripheralLists) {
  struct Case {
    const char* name;
    const char* reply;
    DeviceInfoContext context;
    std::vector<ReplyPeripheral> want;
    bool reset;
  };
  // Worked cases: MTYPE 1 becomes 11 on a K41R but stays 1 on a K47R. STYPE 1 with SPROTOCOL 1
  // becomes 18 on a K45R. RETR replaces LINKDEVICE 8 with 22 on K43R 1034 and with 23 on K45R
  // having bit 0x1, but not on K41R 1035 with only 0x2. A K47R resets to an empty list even with
  // RETR=0.
  const Case cases[] = {
      {"LINKDEVICE wins over MASTERNUM", "LINKDEVICE=14;MASTERNUM=1;MID=4;MTYPE=8;", recorder(),
       {{0, 0, 14, SLAVE_KIND2}}, false},
      {"masters; type 1 becomes the PTZ slave on recorders", "MASTERNUM=2;MID=4;MTYPE=1;MID=5;MTYPE=8;", recorder(),
       {{2400, 4, 11, SLAVE_KIND2}, {2400, 5, 8, SLAVE_KIND2}}, false},
      {"masters keep type 1 elsewhere", "MASTERNUM=1;MID=4;MTYPE=1;", recorder("K47R"), {{2400, 4, 1, SLAVE_KIND2}},
       false},
      {"a missing item keeps the previous entry's value", "MASTERNUM=2;MID=4;MTYPE=8;MTYPE=9;", recorder(),
       {{2400, 4, 8, SLAVE_KIND2}, {2400, 4, 9, SLAVE_KIND2}}, false},
      {"slaves without MULTICH are kind 4; Pelco protocol",
       "SLAVENUM=2;SID=3;STYPE=1;SPROTOCOL=1;SID=4;STYPE=8;SPROTOCOL=0;", recorder("K45R"),
       {{2400, 3, 18, SLAVE_KIND4}, {2400, 4, 8, SLAVE_KIND4}}, false},
      {"slaves with MULTICH are kind 2", "MULTICH=1;SLAVENUM=1;SID=3;STYPE=1;SPROTOCOL=0;", recorder(),
       {{2400, 3, 11, SLAVE_KIND2}}, false},
      {"RETR resets the list and links the model's recorder", "LINKDEVICE=8;RETR=1;", recorder("K43R", "1034"),
       {{0, 0, 22, SLAVE_KIND2}}, true},
      {"RETR on new firmware needs the capability bit", "LINKDEVICE=8;RETR=1;", recorder("K41R", "1035", 0x2),
       {{0, 0, 8, SLAVE_KIND2}}, false},
      {"RETR with the capability bit", "LINKDEVICE=8;RETR=1;", recorder("K45R", "1046", 0x1),
       {{0, 0, 23, SLAVE_KIND2}}, true},
      {"RETR on a K47R links nothing", "LINKDEVICE=8;RETR=0;", recorder("K47R", "1046"), {}, true},
      {"a count beyond the list is bounded", "SLAVENUM=200;SID=1;STYPE=8;", recorder(),
       std::vector<ReplyPeripheral>(30, {2400, 1, 8, SLAVE_KIND4}), false},
  };
  // Each case checks both the built list and whether the old list is to be reset.
  for (const auto& c : cases) {
    const auto reply = ParseDeviceInfoReply(c.reply, c.context);
    EXPECT_EQ(reply.peripherals, c.want) << c.name;
    EXPECT_EQ(reply.resetList, c.reset) << c.name;
  }
}

TEST(DeviceInfoReply, TakesTheVersionsAndTheRetrValue) {
  const auto reply =
      ParseDeviceInfoReply("MULTICH=1;RETR=1;Boot-Version=B1;2041-Version=20;FPGA-Version=F7;", recorder("K41R", "1030"));
  EXPECT_EQ(reply.multiChannel, BYTE{1});
  EXPECT_EQ(reply.retr, BYTE{1});
  EXPECT_EQ(reply.bootVersion, "B1");
  EXPECT_EQ(reply.version2041, "20");
  EXPECT_EQ(reply.fpgaVersion, "F7");
}

// However broken the text, the list never exceeds 30 entries, as with SLAVENUM=200.
TEST(DeviceInfoReply, SurvivesMalformedText) {
  const char* replies[] = {"LIFETIME=", "LIFETIME", "SLAVENUM=3;SID", "MASTERNUM=5", "=;;;=", "RETR=abc;"};
  for (const char* text : replies) {
    const auto reply = ParseDeviceInfoReply(text, recorder());
    EXPECT_LE(reply.peripherals.size(), 30u) << text;
  }
  // A 2000-character version is cut to its first 255 characters.
  const std::string longValue = "Boot-Version=" + std::string(2000, 'x') + ";";
  EXPECT_EQ(ParseDeviceInfoReply(longValue, recorder()).bootVersion->size(), 255u);
}
