/*
 * Builds and drives the Alarm page. AlarmRecord holds the page's values; its record and
 * auto-switch flags come from the app's INI settings and go back to them. AlarmPropertyPage shows
 * the values: load fills the controls from the configuration snapshot and the device's family and
 * picks which rows are visible. Clicks update the record at once through the alarm rules' helpers
 * and then redraw the boxes they affect. save reads only the two combo boxes' indexes.
 */
#include "sysdlg/pages/alarm/alarm_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/kernel_object.h"
#include "sysdlg/controls/input_rules.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/pages/alarm/alarm_rules.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

// Post Numbers offers 1 to 10, with index 0 standing for 1; load treats an index at or past this
// count as no choice.
constexpr int kPostNumberCount = 10;
constexpr const char* kSourceTexts[] = {"1", "2", "3", "4 (Alarm)"};

QRadioButton* ManualRadio(const char* text, int id) {
  // The page sets every check itself, as the device's choices pair buttons across rows.
  auto* radio = Named(new QRadioButton(QString::fromLatin1(text)), id);
  radio->setAutoExclusive(false);
  return radio;
}

QLabel* Label(const char* text, int id) { return Named(new QLabel(QString::fromLatin1(text)), id); }

}  // namespace

AlarmRecord::AlarmRecord(const KernelObject& app)
    : alarmRecord(app.CSettingINI.m_bAlarmTriggerRecord), autoSwitch(app.CSettingINI.m_bAlarmAutoSwitchVideo) {}

void AlarmRecord::applyLocalSettings(KernelObject& app) const {
  app.CSettingINI.m_bAlarmTriggerRecord = alarmRecord;
  app.CSettingINI.m_bAlarmAutoSwitchVideo = autoSwitch;
}

AlarmPropertyPage::AlarmPropertyPage(AlarmRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Alarm).templateId));
  auto* grid = new QGridLayout(this);
  Compact(grid);
  grid->setHorizontalSpacing(8);
  grid->setColumnStretch(3, 1);

  enable_ = ManualRadio("Enable", 1292);
  disable_ = ManualRadio("Disable", 1293);
  grid->addWidget(Label("Alarm Trigger : ", 1400), 0, 0);
  grid->addWidget(enable_, 0, 1);
  grid->addWidget(disable_, 0, 2);
  email_ = Named(new QCheckBox("Email"), 1318);
  ftp_ = Named(new QCheckBox("FTP"), 1319);
  grid->addWidget(Label("Alarm Method : ", 1401), 1, 0);
  grid->addWidget(email_, 1, 1);
  grid->addWidget(ftp_, 1, 2);

  postNumbers_ = Named(new QComboBox, 1296);
  for (int n = 1; n <= kPostNumberCount; ++n) postNumbers_->addItem(QString::number(n));
  grid->addWidget(Label("Post Numbers : ", 1354), 2, 0);
  grid->addWidget(postNumbers_, 2, 1);
  grid->addWidget(Label("Pics", 1326), 2, 2);
  duration_ = Named(new QComboBox, 1294);
  grid->addWidget(Label("Alarm Duration : ", 1353), 3, 0);
  grid->addWidget(duration_, 3, 1, 1, 2);

  recordOn_ = ManualRadio("ON", 1441);
  recordOff_ = ManualRadio("OFF", 1442);
  grid->addWidget(Label("Alarm Record :", 1440), 4, 0);
  grid->addWidget(recordOn_, 4, 1);
  grid->addWidget(recordOff_, 4, 2);
  autoSwitch_ = Named(new QCheckBox("Auto switch to alarm video"), 1461);
  grid->addWidget(autoSwitch_, 5, 0, 1, 4);

  auto* group = Named(new QGroupBox("Alarm Video Source Definition"), 1355);
  auto* sources = new QGridLayout(group);
  Compact(sources);
  sources->addWidget(Label("CH1 Source :", 1476), 0, 0);
  sources->addWidget(Label("CH2 Source :", 1477), 1, 0);
  for (int i = 0; i < 8; ++i) {
    // Two buttons share each source text: i gives the row by i % 2 (CH1, CH2) and the column by i
    // / 2, so id 1478 + 5 is CH2 with source "3".
    sources_[i] = ManualRadio(kSourceTexts[i / 2], 1478 + i);
    sources->addWidget(sources_[i], i % 2, 1 + i / 2);
    connect(sources_[i], &QRadioButton::clicked, this, [this, i] {
      // ClickAlarmSource takes the button's id and yields the new bits; ShowSources then sets all
      // eight checks from those bits, so the checks follow the bits rather than the click.
      record_.sourceBits = ClickAlarmSource(record_.sourceBits, 1478 + i).bits;
      ShowSources();
    });
  }
  grid->addWidget(group, 6, 0, 1, 4);

  auto* refresh = Named(new QPushButton("Alarm\nRefresh"), 1068);
  // The refresh button spans rows 0 to 2 in column 4, beside the trigger, method and post rows.
  grid->addWidget(refresh, 0, 4, 3, 1, Qt::AlignTop | Qt::AlignRight);
  grid->setRowStretch(7, 1);

  connect(enable_, &QRadioButton::clicked, this, &AlarmPropertyPage::OnEnable);
  connect(disable_, &QRadioButton::clicked, this, &AlarmPropertyPage::OnDisable);
  connect(email_, &QCheckBox::clicked, this, [this] {
    record_.method = MethodAfterEmail(record_.method);
    ShowMethod();
  });
  connect(ftp_, &QCheckBox::clicked, this, [this] {
    record_.method = MethodAfterFtp(record_.method);
    ShowMethod();
  });
  connect(recordOn_, &QRadioButton::clicked, this, [this] {
    record_.alarmRecord = 1;
    recordOn_->setChecked(true);
    recordOff_->setChecked(false);
  });
  connect(recordOff_, &QRadioButton::clicked, this, [this] {
    record_.alarmRecord = 0;
    recordOn_->setChecked(false);
    recordOff_->setChecked(true);
  });
  connect(autoSwitch_, &QCheckBox::clicked, this, [this] {
    // The stored value decides, not the box's state: the click flips it and the box is set to
    // match.
    record_.autoSwitch = record_.autoSwitch ? 0 : 1;
    autoSwitch_->setChecked(record_.autoSwitch != 0);
  });
  // Refresh only clears C_RtpHeader's alarm state; the page's values are left as they are.
  connect(refresh, &QPushButton::clicked, this, [this] { context_.app.C_RtpHeader.ClearAlarmState(); });
}

void AlarmPropertyPage::load() {
  const ConfigSnapshot& snapshot = context_.snapshot;
  const ts::SectionDevice& device = context_.sections.device();

  duration_->clear();
  for (const char* text : DurationTexts(device.family)) duration_->addItem(QString::fromLatin1(text));
  // The duration list depends on the family; when it is empty the index is -1, which leaves the
  // combo without a choice.
  record_.duration = duration_->count() > 0 ? snapshot.alarmDurationIndex : -1;
  duration_->setCurrentIndex(record_.duration);

  // A count outside "1" to "10" leaves the list without a choice, so APPLY keeps the device's byte.
  record_.postNumber = snapshot.postCountIndex < kPostNumberCount ? snapshot.postCountIndex : -1;
  postNumbers_->setCurrentIndex(record_.postNumber);

  record_.method = snapshot.alarmTrigger;
  record_.pictureSize = snapshot.alarmPictureSize;
  const MethodBoxes boxes = MethodBoxesOf(record_.method);
  email_->setChecked(boxes.email);
  ftp_->setChecked(boxes.ftp);
  // A method of 0 checks Disable and greys both boxes; any other value checks Enable, and the
  // boxes show what MethodBoxesOf derives from it.
  enable_->setChecked(record_.method != 0);
  disable_->setChecked(record_.method == 0);
  email_->setEnabled(record_.method != 0);
  ftp_->setEnabled(record_.method != 0);

  // The Alarm Record row is visible only for the K47R and H6N families, though its buttons are set
  // from the record either way.
  const bool recordRow = device.family == ts::kFamilyK47R || device.family == ts::kFamilyH6N;
  recordOn_->setChecked(record_.alarmRecord != 0);
  recordOff_->setChecked(record_.alarmRecord == 0);
  for (int id : {1440, 1441, 1442}) control(id)->setVisible(recordRow);

  record_.sourceBits = snapshot.alarmVideoSource;
  const bool sourceGroup = device.family == ts::kFamilyK47R;
  ShowSources();
  control(1355)->setVisible(sourceGroup);

  // The auto-switch box is visible only on a DVR family device with b_MultiChannel non-zero.
  const bool switchBox = device.family == ts::kFamilyDvr && context_.app.b_MultiChannel != 0;
  autoSwitch_->setChecked(record_.autoSwitch != 0);
  autoSwitch_->setVisible(switchBox);
}

void AlarmPropertyPage::save() {
  // The duration index is taken as it is, even -1 for an empty list, while a post number with no
  // choice keeps what load left.
  record_.duration = duration_->currentIndex();
  if (postNumbers_->currentIndex() >= 0) record_.postNumber = postNumbers_->currentIndex();
}

void AlarmPropertyPage::OnEnable() {
  enable_->setChecked(true);
  disable_->setChecked(false);
  // Enabling sets method 1 whatever was chosen before, so ShowMethod checks the boxes
  // MethodBoxesOf gives for 1.
  record_.method = 1;
  ShowMethod();
  email_->setEnabled(true);
  ftp_->setEnabled(true);
}

void AlarmPropertyPage::OnDisable() {
  disable_->setChecked(true);
  enable_->setChecked(false);
  // Disabling sets the method to 0 and clears the boxes directly here, not through ShowMethod.
  record_.method = 0;
  email_->setChecked(false);
  ftp_->setChecked(false);
  email_->setEnabled(false);
  ftp_->setEnabled(false);
}

void AlarmPropertyPage::ShowMethod() {
  const MethodBoxes boxes = MethodBoxesOf(record_.method);
  email_->setChecked(boxes.email);
  ftp_->setChecked(boxes.ftp);
}

void AlarmPropertyPage::ShowSources() {
  const std::array<bool, 8> checked = AlarmSourceButtons(record_.sourceBits);
  for (int i = 0; i < 8; ++i) sources_[i]->setChecked(checked[i]);
}

// Registers the page for PageNumber::Alarm, with StoreAlarm as the store step for its record.
const PageRegistration kAlarmPage{PageNumber::Alarm, MakePageParts<AlarmRecord, AlarmPropertyPage, &StoreAlarm>()};

}  // namespace tavix::sysdlg
