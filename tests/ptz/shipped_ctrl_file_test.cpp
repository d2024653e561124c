/*
 * Loads the control file that the build places beside the program and checks what it holds, one
 * record per device type. SetUp parses the whole file before each test and asserts that the parse
 * succeeds with no messages. The records must follow the device type table's order. Each
 * template-form record sends a five-byte frame whose fourth byte is a key code used nowhere else
 * in that record. The Pelco-D record must have commands for exactly the keys on its camera's
 * panel: a seven-byte frame per key, or an eighteen-byte pair of frames per preset key, all
 * checked through ExpectPelcoFrame.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ptz/ctrl_file.h"
#include "ptz/device_type_table.h"
#include "ptz/program_folder_fixture.h"

using tavix::ptz::CTRL_PLACEHOLDER_BUS_D;
using tavix::ptz::CTRL_PLACEHOLDER_PRESET_FORM;
using tavix::ptz::CTRL_PLACEHOLDER_SUM_FROM_SECOND;
using tavix::ptz::CtrlFileDevices;
using tavix::ptz::kCtrlKeyFirstCommand;
using tavix::ptz::kCtrlKeyLastCommand;
using tavix::ptz::kDeviceTypeCount;
using tavix::ptz::ParseCtrlFileImage;

namespace {

// The file the build places beside the program.
class ShippedCtrlFile : public ProgramFolderFixture {
 protected:
  // The file is read in binary mode into one string so the parser sees its bytes unchanged. The
  // three asserts stop the test before any test body indexes records up to kDeviceTypeCount.
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    std::ifstream in(std::string(TAVIX_BIN_DIR) + "/CtrlFile.ini", std::ios::binary);
    std::stringstream image;
    image << in.rdbuf();
    ASSERT_EQ(ParseCtrlFileImage(image.str(), devices), 1);
    ASSERT_EQ(devices.count, kDeviceTypeCount);
    ASSERT_TRUE(messages.empty());
  }
  const CtrlFileDeviceRecord& Record(std::size_t type) const { return devices.records[type]; }
  CtrlFileDevices devices;
};

// FF, address, two command bytes, two data bytes, checksum of bytes 2 to 6.
void ExpectPelcoFrame(const CtrlFileCommand& c, std::size_t at, const std::string& what) {
  // Checks the seven bytes starting at `at`. The first is a literal 0xFF, the next is the bus
  // placeholder, four literal bytes follow and the last is the checksum placeholder. For `at` = 2
  // this covers bytes 2 to 8 of the command.
  EXPECT_EQ(c.byteAt(at), 0xFF) << what;
  EXPECT_TRUE(c.isPlaceholder(at + 1)) << what;
  EXPECT_EQ(c.byteAt(at + 1), CTRL_PLACEHOLDER_BUS_D) << what;
  for (std::size_t p = at + 2; p < at + 6; ++p) EXPECT_FALSE(c.isPlaceholder(p)) << what;
  EXPECT_TRUE(c.isPlaceholder(at + 6)) << what;
  EXPECT_EQ(c.byteAt(at + 6), CTRL_PLACEHOLDER_SUM_FROM_SECOND) << what;
}

}  // namespace

TEST_F(ShippedCtrlFile, HoldsOneRecordPerDeviceTypeInTableOrder) {
  for (std::size_t type = 0; type < kDeviceTypeCount; ++type) {
    EXPECT_EQ(Record(type).deviceName(), DeviceTypeTable[type].name);
  }
}

TEST_F(ShippedCtrlFile, TemplateFormRecordsGiveEachKeyItsOwnCode) {
  for (std::size_t type = 0; type < kDeviceTypeCount; ++type) {
    if (type == DEVTYPE_PTZ_PELCO_D) continue;
    const auto& record = Record(type);
    const std::string name(record.deviceName());
    // The set starts with 0x57, the power command's key code, so no key may reuse the power code.
    std::set<BYTE> codes = {0x57};
    EXPECT_EQ(record.power.bytes, (std::vector<BYTE>{0xFF, 0xC0, CTRL_PLACEHOLDER_BUS_D, 0x57, 0x7F})) << name;
    // The bound is inclusive, so slot runs over every command key from the first to the last.
    for (std::size_t slot = 0; slot <= kCtrlKeyLastCommand - kCtrlKeyFirstCommand; ++slot) {
      const auto& c = record.keys[slot];
      const std::string what = name + " " + std::string(CtrlFileKeywordTable[slot + kCtrlKeyFirstCommand]);
      ASSERT_EQ(c.count, 5) << what;
      EXPECT_EQ(c.byteAt(0), 0xFF) << what;
      EXPECT_EQ(c.byteAt(1), 0xC0) << what;
      EXPECT_TRUE(c.isPlaceholder(2)) << what;
      EXPECT_EQ(c.byteAt(2), CTRL_PLACEHOLDER_BUS_D) << what;
      EXPECT_EQ(c.byteAt(4), 0x7F) << what;
      // insert returns false for a value already in the set, so a second key with the same byte 3
      // fails here.
      EXPECT_TRUE(codes.insert(c.byteAt(3)).second) << what << " repeats a key code";
    }
  }
}

TEST_F(ShippedCtrlFile, PelcoDRecordSendsPelcoDFramesForItsPanelKeys) {
  const auto& pelco = Record(DEVTYPE_PTZ_PELCO_D);
  ExpectPelcoFrame(pelco.power, 0, "[POWER]");
  // The keys the Pelco-D camera's panel shows: presets, AUTO, zoom and focus, ENTER,
  // the arrows and MENU, and the continuous zoom keys.
  std::set<std::size_t> placed = {24, 30, 31, 32, 33, 46, 54, 55, 56, 57, 58, 62, 63};
  // Slots 0 to 15 are the preset keys, so all sixteen must have commands.
  for (std::size_t preset = 0; preset < 16; ++preset) placed.insert(preset);
  for (std::size_t slot = 0; slot <= kCtrlKeyLastCommand - kCtrlKeyFirstCommand; ++slot) {
    const auto& c = pelco.keys[slot];
    const std::string what(CtrlFileKeywordTable[slot + kCtrlKeyFirstCommand]);
    // An empty slot fails only if the panel shows that key; commands on keys outside `placed` are
    // allowed.
    if (c.empty()) {
      EXPECT_FALSE(placed.contains(slot)) << what << " has no command";
    } else if (c.isPlaceholder(0)) {
      // Preset keys: go to the preset in ACTION mode, store it in PRESET mode.
      ASSERT_EQ(c.count, 18) << what;
      EXPECT_EQ(c.byteAt(0), CTRL_PLACEHOLDER_PRESET_FORM) << what;
      EXPECT_EQ(c.byteAt(1), 7) << what;
      ExpectPelcoFrame(c, 2, what);
      EXPECT_EQ(c.byteAt(5), 0x07) << what;
      EXPECT_TRUE(c.isPlaceholder(9)) << what;
      EXPECT_EQ(c.byteAt(9), CTRL_PLACEHOLDER_PRESET_FORM) << what;
      EXPECT_EQ(c.byteAt(10), 7) << what;
      ExpectPelcoFrame(c, 11, what);
      EXPECT_EQ(c.byteAt(14), 0x03) << what;
      // Preset numbers start at one, so slot 0 must carry preset 1 in both frames' data byte, at
      // bytes 7 and 16.
      EXPECT_EQ(c.byteAt(7), slot + 1) << what;
      EXPECT_EQ(c.byteAt(16), slot + 1) << what;
    } else {
      ASSERT_EQ(c.count, 7) << what;
      ExpectPelcoFrame(c, 0, what);
    }
  }
  // This is the converse of the check in the loop: every key the panel shows must have a command.
  for (std::size_t slot : placed) EXPECT_FALSE(pelco.keys[slot].empty()) << CtrlFileKeywordTable[slot + 2];
}
