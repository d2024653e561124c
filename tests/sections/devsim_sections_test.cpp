/*
 * Checks the client's section decoding against the device simulator for every simulator model and
 * each listed firmware. For each pair it fetches every configuration section from a SectionStore
 * as the admin session and checks each size against the client's section table. It then decodes
 * every element of every field the device admits and compares selected values with those the
 * simulator was configured with. Sections are indexed by option number, so the simulator's section
 * list and the client's option table must agree in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/sys_cfg_sections.h"
#include "section_store.h"
#include "section_table.h"
#include "sections/field_table.h"
#include "sections/section_fields.h"
#include "section_test_support.h"

using tavix::net::SYSCFG_ALL;
using tavix::net::SYSCFG_ONLINE;

namespace tavix::sections::test {
namespace {

using Bytes = std::vector<BYTE>;

// Firmware versions to simulate, including both sides of the PPPoE layout boundaries at 1006/1007
// and 1051/1052.
constexpr std::string_view kFirmwares[] = {"1000", "1003", "1006", "1007", "1026", "1027",
                                           "1051", "1052", "1100", "3000"};

// The decode checks expect these values back: the listen address, the port 8080 given to the
// store, and the accounts. Admin sits in user slot 0 with level 30, and guest in slot 1 with level
// 0.
devsim::Options SimulatorOptions(const devsim::ModelInfo& model, std::string_view firmware) {
  devsim::Options options;
  options.listenAddress = "127.0.0.1";
  options.model = &model;
  options.firmware = std::string(firmware);
  options.accounts = {{"admin", "secret", 30}, {"guest", "", 0}};
  return options;
}

// Every field the client knows for the device decodes from the simulator's sections, and the values
// the simulator was configured with come back.
TEST(DevsimSections, DecodeForEveryModelAndFirmware) {
  // The session matches the admin account, so the online user list reports this user, address and
  // level.
  devsim::Session session;
  session.user = "admin";
  session.peer = "127.0.0.1";
  session.level = 30;
  for (const auto& model : devsim::kModels) {
    for (std::string_view firmware : kFirmwares) {
      const SectionDevice device = SectionDevice::For(model.name, firmware);
      const devsim::SectionStore store(SimulatorOptions(model, firmware), 8080);
      const std::string where = std::string(model.name) + " " + std::string(firmware);
      // Sections the store does not return stay empty; a field that needs one of them then fails
      // the emptiness assertion below.
      std::vector<Bytes> sections(SYSCFG_ALL);
      for (BYTE option = 0; option < SYSCFG_ALL; ++option) {
        const auto name = SysCfgOptionTable[option].name;
        // Simulator and client tables are matched by option index, and the names must agree for
        // both lookups to mean the same section.
        ASSERT_EQ(devsim::kSections[option].name, name);
        const auto bytes = store.get(std::string(name), {session});
        if (!bytes) continue;
        sections[option].assign(bytes->begin(), bytes->end());
        // The user list arrives as long as it is; the client keeps it in its 240-byte place.
        if (option == SYSCFG_ONLINE) sections[option].resize(SysCfgOptionTable[option].size);
        // Each returned section must be exactly the size the client expects, counting the padding
        // added to the online list.
        ASSERT_EQ(sections[option].size(), SectionSize(static_cast<SectionId>(option))) << name << " " << where;
      }
      int decoded = 0;
      for (const auto& f : kFieldTable) {
        // The image size section is not fetched here, and fields the device's gate excludes are
        // not expected.
        if (f.section == SectionId::ImageSize || !Admits(f.gate, device)) continue;
        const Bytes& image = sections[static_cast<BYTE>(f.section)];
        ASSERT_FALSE(image.empty()) << "the simulator lacks section of field " << int(f.id) << " on " << where;
        // Array fields are read element by element, up to their count.
        for (int i = 0; i < f.count; ++i) {
          const bool ok = f.encoding == Encoding::Text ? ReadText(image, f.id, device, i).has_value()
                                                       : ReadNumber(image, f.id, device, i).has_value();
          ASSERT_TRUE(ok) << "field " << int(f.id) << " element " << i << " on " << where;
          ++decoded;
        }
      }
      EXPECT_GT(decoded, 0);

      auto section = [&](SectionId id) -> const Bytes& { return sections[static_cast<BYTE>(id)]; };
      // 0x7F000001 is the loopback listen address configured in SimulatorOptions.
      EXPECT_EQ(ReadNumber(section(SectionId::Ip), FieldId::IpServerAddress, device), 0x7F000001) << where;
      EXPECT_EQ(ReadNumber(section(SectionId::Ip), FieldId::IpWebPort, device), 8080) << where;
      EXPECT_EQ(ReadText(section(SectionId::Secure), FieldId::SecureUserName, device, 0), "admin") << where;
      EXPECT_EQ(ReadText(section(SectionId::Secure), FieldId::SecurePassword, device, 0), "secret") << where;
      // User slot 1 is the guest account, configured with level 0.
      EXPECT_EQ(ReadNumber(section(SectionId::Secure), FieldId::SecureUserLevel, device, 1), 0) << where;
      // Both sides choose the PPPoE layout by firmware.
      EXPECT_EQ(ReadText(section(SectionId::Pppoe), FieldId::PppoeUser, device), "pppuser") << where;
      EXPECT_EQ(ReadText(section(SectionId::Pppoe), FieldId::PppoePassword, device), "ppppass") << where;
      // The title is compared only on devices whose field table contains it.
      if (FindField(FieldId::SystemTitle, device)) {
        EXPECT_EQ(ReadText(section(SectionId::System), FieldId::SystemTitle, device), "DEVSIM") << where;
      }
      EXPECT_EQ(ReadNumber(section(SectionId::Alarm), FieldId::AlarmPostPictures, device), 1) << where;
      // ReadCode gives the stored duration code; recorders are expected to hold 5 and other
      // families 3.
      EXPECT_EQ(ReadCode(section(SectionId::Alarm), FieldId::AlarmDuration, device),
                model.family == devsim::Family::Recorder ? 5u : 3u)
          << where;
      EXPECT_EQ(ReadText(section(SectionId::Online), FieldId::OnlineUserName, device, 0), "admin") << where;
      // The online list reports the session's peer address, read back as a number.
      EXPECT_EQ(ReadNumber(section(SectionId::Online), FieldId::OnlineAddress, device, 0), 0x7F000001) << where;
      EXPECT_EQ(ReadNumber(section(SectionId::Online), FieldId::OnlineUserLevel, device, 0), 30) << where;
    }
  }
}

}  // namespace
}  // namespace tavix::sections::test
