/*
 * Writes the Account page's values into the "SECURE" section and sends it. Account rows go to
 * their slots only when the table changed, and the maximum is set only when it differs from the
 * section's. A name or password that still matches its loaded text is copied from a snapshot of
 * the section's bytes, and the same snapshot restores the section when a text is refused. The
 * program's own copy of the table and its login follow only after the device accepts the send.
 */
#include <algorithm>
#include <tuple>
#include <vector>

#include "sections/field_descriptor.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/pages/general/account_record.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

int StoreAccount(AccountRecord& record, StoreContext& context) {
  SectionSet& sections = context.sections;
  bool written = false;
  if (record.accountsChanged) {
    const std::span<BYTE> secure = sections.bytes(ts::SectionId::Secure);
    // The snapshot is taken before any slot is written. A copy therefore reads its source slot as
    // loaded, even if an earlier row already overwrote it, and a refusal can put every byte back.
    const std::vector<BYTE> loaded(secure.begin(), secure.end());
    for (int i = 0; i < static_cast<int>(record.rows.size()); ++i) {
      const tavix::app::UserAccountRow& row = record.rows[static_cast<std::size_t>(i)];
      const AccountOrigin& origin = record.origins[static_cast<std::size_t>(i)];
      const auto put = [&](ts::FieldId id, const std::string& text, const std::string& asLoaded) {
        if (origin.slot >= 0 && text == asLoaded) return sections.copyText(id, loaded, origin.slot, i);
        return sections.setText(id, text, i);
      };
      if (row.used) {
        sections.setNumber(SecureUserLevel, row.level, i);
        sections.setNumber(SecureLifeTime, row.lifeTime, i);
        // A refused text would leave another account's bytes in this slot: nothing is sent then.
        for (const auto& [id, text, asLoaded, name] :
             {std::tuple{SecureUserName, &row.name, &origin.name, "User Name"},
              std::tuple{SecurePassword, &row.password, &origin.password, "Password"}}) {
          if (put(id, *text, *asLoaded)) continue;
          std::copy(loaded.begin(), loaded.end(), secure.begin());
          context.device.ShowText(TooLongText(name));
          return 0;
        }
      } else {
        // Unused slots get empty texts, but their level and life time are left as they were.
        sections.setText(SecureUserName, "", i);
        sections.setText(SecurePassword, "", i);
      }
    }
    written = true;
  }
  // A maximum the section lacks reads as -1, so it always counts as differing. A setNumber that
  // fails adds nothing to written.
  if (sections.number(SecureMaxUsers).value_or(-1) != static_cast<std::int64_t>(record.maxUsers))
    written |= sections.setNumber(SecureMaxUsers, record.maxUsers);
  if (!written) return 0;
  if (!context.device.SendSection(ts::SectionId::Secure)) {
    context.device.ShowText("Set the system config is failed");
    return 0;
  }
  // The program's table changes only after a successful send.
  context.app.C_UserAccount = record.rows;
  if (record.ownRow >= 0 && record.accountsChanged) {
    const tavix::app::UserAccountRow& own = record.rows[static_cast<std::size_t>(record.ownRow)];
    context.app.CSettingINI.m_strUserName.set(own.name);
    context.app.CSettingINI.m_strPassword.set(own.password);
  }
  return 0;
}

}  // namespace tavix::sysdlg
