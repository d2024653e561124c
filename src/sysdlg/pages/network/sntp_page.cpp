/*
 * Builds the Server Time Config page: two mode radios, a settings group with the zone list and the
 * named-server or automatic choice, a Sync Time button, and date and time editors placed by
 * absolute geometry over the page. OnMode swaps which set of controls is visible, and OnAutomatic
 * enables or disables the server field; both write their choice into the shared SntpRecord. load
 * fills the record from the snapshot and drives both handlers, and save takes back the zone and
 * server text. OnSyncTime saves, sends a SyncTime query built from the record and the editors,
 * then posts WM_SNTP_CHANGED to the sheet.
 */
#include "sysdlg/pages/network/sntp_page.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "gui/keys_without_input_method.h"
#include "platform/window_message_ids.h"
#include "platform/window_messages.h"
#include "sections/field_descriptor.h"
#include "sections/zone_table.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/pages/network/elided_combo_box.h"
#include "sysdlg/pages/network/sntp_query.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/sheet_window.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {
namespace {

// Message shown when the SyncTime request fails.
constexpr unsigned kTimeoutText = 4064;
// Character limit for the server field.
constexpr int kServerLimit = 27;
// Object names of the zone and server labels, the automatic and named-server radios, the server
// field and the zone list; these are visible only in server mode.
constexpr int kServerControls[] = {1454, 1455, 1453, 1452, 1040, 1195};
// Object names of the date editor, its label, the time editor and its label; these are visible
// only for the user's own setting.
constexpr int kUserControls[] = {239, 240, 238, 241};

}  // namespace

CSNTPPage::CSNTPPage(SntpRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Sntp).templateId));
  auto* column = new QVBoxLayout(this);
  Compact(column);
  fromServer_ = Named(new QRadioButton("Correct time from SNTP server"), 1449);
  byUser_ = Named(new QRadioButton("Correct time by user"), 1450);
  column->addWidget(fromServer_);
  column->addWidget(byUser_);
  // The server radio sets mode 1 and the user radio sets mode 0.
  connect(fromServer_, &QRadioButton::clicked, this, [this] { OnMode(1); });
  connect(byUser_, &QRadioButton::clicked, this, [this] { OnMode(0); });

  auto* group = new QGroupBox("Setting");
  auto* grid = new QGridLayout(group);
  Compact(grid, 8);
  grid->setColumnStretch(2, 1);
  zone_ = Named(new ElidedComboBox, 1195);
  // List positions follow kZoneTable's order, so a zone index is a row of that table.
  for (const ts::ZoneRow& zone : ts::kZoneTable) zone_->addItem(StringText(zone.stringId));
  zone_->setMinimumContentsLength(24);
  zone_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  grid->addWidget(Named(new QLabel("GMT:"), 1454), 0, 0);
  grid->addWidget(zone_, 0, 1, 1, 2);
  grid->addWidget(Named(new QLabel("SNTP Server:"), 1455), 1, 0);
  namedServer_ = Named(new QRadioButton, 1452);
  server_ = Named(new QLineEdit, 1040);
  LimitDeviceText(*server_, kServerLimit, "SNTP Server", context.device);
  grid->addWidget(namedServer_, 1, 1);
  grid->addWidget(server_, 1, 2);
  automatic_ = Named(new QRadioButton("  Automatic"), 1453);
  grid->addWidget(automatic_, 2, 1, 1, 2);
  grid->setRowStretch(3, 1);
  column->addWidget(group, 1);
  connect(namedServer_, &QRadioButton::clicked, this, [this] { OnAutomatic(false); });
  connect(automatic_, &QRadioButton::clicked, this, [this] { OnAutomatic(true); });

  auto* sync = Named(new QPushButton("Sync Time"), 1068);
  column->addWidget(sync, 0, Qt::AlignRight);
  connect(sync, &QPushButton::clicked, this, &CSNTPPage::OnSyncTime);

  // The date and time of the user's own setting, placed as the device's program places them.
  const double s = context.app.fl_DisplayScale > 0 ? context.app.fl_DisplayScale : 1.0;
  // At scale 1.5 the labels start at x 60, the editors at x 150 and the first row at y 150; the
  // second row sits 60 lower.
  const int left = static_cast<int>(40 * s), right = static_cast<int>(100 * s), top = static_cast<int>(100 * s);
  // Parented to the page and kept out of the layout, so setGeometry places them and they overlap
  // the settings group.
  date_ = Named(new QDateEdit(this), 239);
  date_->setDisplayFormat("yyyy / MM / dd");
  date_->setCalendarPopup(true);
  gui::TakeKeysWithoutInputMethod(*date_);
  // Scaled with the page, and never smaller than the editors need for their texts.
  const auto placed = [s](QWidget& editor) {
    const QSize needed = editor.minimumSizeHint();
    // At scale 1, an editor whose hint is 100 by 30 gets 120 by 30.
    return QSize(std::max(static_cast<int>(120 * s), needed.width()), std::max(static_cast<int>(24 * s), needed.height()));
  };
  date_->setGeometry(QRect(QPoint(right, top), placed(*date_)));
  time_ = Named(new QTimeEdit(this), 238);
  time_->setDisplayFormat("HH : mm : ss");
  gui::TakeKeysWithoutInputMethod(*time_);
  time_->setGeometry(QRect(QPoint(right, top + static_cast<int>(40 * s)), placed(*time_)));
  // Each label spans from the left margin to the editors' x, at its editor's height.
  Named(new QLabel("Date", this), 240)->setGeometry(left, top, right - left, date_->height());
  Named(new QLabel("Time", this), 241)->setGeometry(left, top + static_cast<int>(40 * s), right - left, time_->height());
  // The editors start at the local clock; load does not reset them.
  const QDateTime now = QDateTime::currentDateTime();
  date_->setDate(now.date());
  time_->setTime(now.time());
}

// noServer comes from the stored text: an empty server means automatic.
void CSNTPPage::load() {
  const ConfigSnapshot& snapshot = context_.snapshot;
  record_.mode = snapshot.sntpMode;
  record_.server = snapshot.sntpServer;
  record_.zoneIndex = snapshot.zoneIndex;
  record_.noServer = record_.server.empty() ? 1 : 0;
  // A stored zone outside the list shows no choice.
  zone_->setCurrentIndex(record_.zoneIndex >= 0 && record_.zoneIndex < ts::kZoneCount ? record_.zoneIndex : -1);
  ShowDeviceText(*server_, record_.server);
  // Both handlers rewrite the record with the same values and set the radios, the visibility and
  // the server field's state.
  OnMode(record_.mode);
  OnAutomatic(record_.noServer != 0);
}

unsigned CSNTPPage::leaveCheck() { return RefuseUnfitDeviceText({{server_, "SNTP Server"}}, context_.device); }

// Mode and noServer need no copying here, because the radio handlers already write them into the
// record.
void CSNTPPage::save() {
  // No selection (-1) keeps the stored zone index, even one outside the list.
  if (zone_->currentIndex() >= 0) record_.zoneIndex = zone_->currentIndex();
  record_.server = DeviceTextBytes(server_->text(), record_.server);
}

void CSNTPPage::OnMode(BYTE mode) {
  record_.mode = mode;
  fromServer_->setChecked(mode != 0);
  byUser_->setChecked(mode == 0);
  // The user controls are raised on every call, so the geometry-placed editors stay above the
  // group they overlap.
  for (int id : kServerControls) control(id)->setVisible(mode != 0);
  for (int id : kUserControls) {
    control(id)->setVisible(mode == 0);
    control(id)->raise();
  }
}

void CSNTPPage::OnAutomatic(bool automatic) {
  record_.noServer = automatic ? 1 : 0;
  automatic_->setChecked(automatic);
  namedServer_->setChecked(!automatic);
  server_->setEnabled(!automatic);
}

// Saves first, so the query and the later SNTP sync use the page's current zone and server.
void CSNTPPage::OnSyncTime() {
  save();
  ZoneOffsets offsets;
  if (record_.zoneIndex >= 0 && record_.zoneIndex < ts::kZoneCount) {
    const ts::ZoneRow& zone = ts::kZoneTable[static_cast<std::size_t>(record_.zoneIndex)];
    offsets = {zone.hour, zone.minute};
  } else {
    // No zone chosen: the device's own index and offsets go back unchanged.
    record_.zoneIndex = static_cast<std::int32_t>(context_.sections.number(SntpZoneIndex).value_or(0));
    // The int8_t cast keeps negative offsets negative: a stored byte of 251 becomes -5.
    offsets = {static_cast<int>(static_cast<std::int8_t>(context_.sections.number(SntpZoneHour).value_or(0))),
               static_cast<int>(static_cast<std::int8_t>(context_.sections.number(SntpZoneMinute).value_or(0)))};
  }
  // With the automatic choice the record's server text is cleared, so both the query and the later
  // sync see no server.
  if (record_.noServer) record_.server.clear();
  const CCgiQuery query =
      BuildSyncTimeQuery(g_szSessionID.get(), record_, QDateTime(date_->date(), time_->time()), offsets);
  std::string reply;
  // The reply is not examined; only a failed request shows the timeout message.
  if (!context_.device.SendRequest(kSyncTimeCommand, query, &reply, 1024)) context_.device.ShowMessage(kTimeoutText);
  // The sheet brings "SNTP" in line only now, so its request follows the clock's and never nests in
  // that request's wait.
  if (auto* sheet = dynamic_cast<SheetWindow*>(window()))
    tavix::platform::postMessage(sheet->handle(), WM_SNTP_CHANGED, 0, 0);
}

// Registers the page's record type, page class and StoreSntp under the SNTP page number.
const PageRegistration kSntpPage{PageNumber::Sntp, MakePageParts<SntpRecord, CSNTPPage, &StoreSntp>()};

}  // namespace tavix::sysdlg
