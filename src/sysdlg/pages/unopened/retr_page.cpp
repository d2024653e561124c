/*
 * Builds the R.E.T.R. page and moves its values between the controls and a RetrRecord. The
 * address, remote-record radios, time-limit list and hour and minute edits are laid out. The
 * quality, resolution, on/off radios and the trigger-time list are made but kept concealed. Each
 * control's numeric id becomes its object name, and radio() hands the same id to control<>().
 * Radio and edit handlers write the record at once and then redraw their group. load() fills every
 * control from the record, and save() reads back only the two lists and the typed hour and minute.
 */
#include "sysdlg/pages/unopened/retr_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "gui/keys_without_input_method.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/pages/unopened/retr_rules.h"

namespace tavix::sysdlg {
namespace {

constexpr int kAddress = 1055;
constexpr int kEnable = 1348, kDisable = 1349;
constexpr int kTimeLimit = 1351, kTriggerTime = 1195;
constexpr int kHour = 1040, kMinute = 1041;
// kHigh, kMiddle and kLow are consecutive, so OnQuality picks its radio as kHigh + quality.
constexpr int kHigh = 1340, kMiddle = 1341, kLow = 1342;
constexpr int kVga = 1343, kQvga = 1344, kOn = 1346, kOff = 1347;

QString DottedAddress(std::uint32_t address) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(address >> 24)
      .arg((address >> 16) & 0xff)
      .arg((address >> 8) & 0xff)
      .arg(address & 0xff);
}

// A radio of the page, placed in `row` unless it stays hidden.
QRadioButton* AddRadio(QWidget& page, QLayout* row, int id, const char* text) {
  auto* radio = new QRadioButton(QString::fromLatin1(text), &page);
  radio->setObjectName(QString::number(id));
  radio->setAutoExclusive(false);  // the handlers check and uncheck by hand
  if (row != nullptr) row->addWidget(radio);
  return radio;
}

// No item is selected until load() sets a position, and a record value of -1 keeps the list empty.
QComboBox* AddList(int id, std::initializer_list<const char*> items) {
  auto* list = new QComboBox;
  list->setObjectName(QString::number(id));
  for (const char* item : items) list->addItem(QString::fromLatin1(item));
  list->setCurrentIndex(-1);
  return list;
}

// The edit is sized for three digits plus a margin. Typed keys reach it without the input method.
QLineEdit* AddNumber(int id) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::number(id));
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
  edit->setAlignment(Qt::AlignRight);
  gui::TakeKeysWithoutInputMethod(*edit);
  return edit;
}

// Hidden and disabled together, so the control can neither be seen nor take input.
void Conceal(QWidget* widget) {
  widget->hide();
  widget->setEnabled(false);
}

}  // namespace

CAlarmTriggerPage::CAlarmTriggerPage(RetrRecord& record, const PageContext&, QWidget* parent)
    : ConfigPage(parent), record_(record) {
  setObjectName(QString::number(RowOf(PageNumber::Retr).templateId));
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);

  address_ = new QLineEdit;
  address_->setObjectName(QString::number(kAddress));
  address_->setMaxLength(15);
  gui::TakeKeysWithoutInputMethod(*address_);
  address_->setFixedWidth(address_->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000")) + 16);
  grid->addWidget(new QLabel(QStringLiteral("Connection Check IP :\n(GATEWAY)")), 0, 0);
  grid->addWidget(address_, 0, 1);

  auto* remote = new QHBoxLayout;
  grid->addWidget(new QLabel(QStringLiteral("Remote Record :")), 1, 0);
  AddRadio(*this, remote, kEnable, "Enable");
  AddRadio(*this, remote, kDisable, "Disable");
  remote->addStretch();
  grid->addLayout(remote, 1, 1, 1, 2);

  timeLimit_ = AddList(kTimeLimit, {"DAILY", "OFF", "MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"});
  hour_ = AddNumber(kHour);
  minute_ = AddNumber(kMinute);
  auto* limit = new QHBoxLayout;
  limit->addWidget(timeLimit_);
  limit->addSpacing(8);
  limit->addWidget(hour_);
  limit->addWidget(new QLabel(QStringLiteral(":")));
  limit->addWidget(minute_);
  limit->addStretch();
  grid->addWidget(new QLabel(QStringLiteral("R.E.T.R :  \nTime Limit ")), 2, 0);
  grid->addLayout(limit, 2, 1, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);

  // The controls the template keeps hidden: made, never shown, working when driven.
  const std::pair<int, const char*> radios[] = {{kHigh, "High"}, {kMiddle, "Middle"}, {kLow, "Low"}, {kVga, "VGA"},
                                                {kQvga, "QVGA"}, {kOn, "ON"},         {kOff, "OFF"}};
  // With a null row the radios join no layout, but AddRadio still parents them to the page.
  for (const auto& [id, text] : radios) Conceal(AddRadio(*this, nullptr, id, text));
  triggerTime_ = AddList(kTriggerTime, {"AUTO", "3     SEC", "15   SEC", "30   SEC", "1     MIN", "30   MIN"});
  // AddList makes the list without a parent and it joins no layout, so it is parented here to
  // belong to the page.
  triggerTime_->setParent(this);
  Conceal(triggerTime_);
  for (const char* text : {"Quality :", "Resolution :"}) Conceal(new QLabel(QString::fromLatin1(text), this));

  // The radios are not auto-exclusive, so each click goes through a handler that sets the record
  // and checks just one radio of its group.
  connect(radio(kEnable), &QRadioButton::clicked, this, [this] { OnEnable(1); });
  connect(radio(kDisable), &QRadioButton::clicked, this, [this] { OnEnable(0); });
  connect(radio(kHigh), &QRadioButton::clicked, this, [this] { OnQuality(0); });
  connect(radio(kMiddle), &QRadioButton::clicked, this, [this] { OnQuality(1); });
  connect(radio(kLow), &QRadioButton::clicked, this, [this] { OnQuality(2); });
  connect(radio(kVga), &QRadioButton::clicked, this, [this] { OnResolution(0); });
  connect(radio(kQvga), &QRadioButton::clicked, this, [this] { OnResolution(1); });
  connect(radio(kOn), &QRadioButton::clicked, this, [this] { OnOnOff(1); });
  connect(radio(kOff), &QRadioButton::clicked, this, [this] { OnOnOff(0); });
  // textEdited fires only on typing and not on setText, so the setText in OnChangeTime does not
  // call the handler again.
  connect(hour_, &QLineEdit::textEdited, this, [this] { OnChangeTime(hour_, record_.m_nHour, 23); });
  connect(minute_, &QLineEdit::textEdited, this, [this] { OnChangeTime(minute_, record_.m_nMinute, 59); });
}

QRadioButton* CAlarmTriggerPage::radio(int id) const { return control<QRadioButton>(id); }

// Every id in `group` is visited, which also unchecks the radio the user just clicked if it is not
// `id`.
void CAlarmTriggerPage::checkOnly(int id, std::initializer_list<int> group) {
  for (int other : group) radio(other)->setChecked(other == id);
}

void CAlarmTriggerPage::load() {
  // A zero address leaves the edit as it was.
  if (record_.m_dwCheckIp != 0) address_->setText(DottedAddress(record_.m_dwCheckIp));
  checkOnly(record_.m_bRemoteRecord ? kEnable : kDisable, {kEnable, kDisable});
  // A record position of -1 clears the selection.
  triggerTime_->setCurrentIndex(record_.m_nTriggerTime);
  timeLimit_->setCurrentIndex(record_.m_nTimeLimit);
  hour_->setText(QString::number(record_.m_nHour));
  minute_->setText(QString::number(record_.m_nMinute));
}

void CAlarmTriggerPage::save() {
  record_.m_nTriggerTime = triggerTime_->currentIndex();
  record_.m_nTimeLimit = timeLimit_->currentIndex();
  // When no digit was typed, the record keeps its previous hour or minute.
  if (const auto hour = TypedClockValue(hour_->text().toStdString(), 23)) record_.m_nHour = *hour;
  if (const auto minute = TypedClockValue(minute_->text().toStdString(), 59)) record_.m_nMinute = *minute;
}

void CAlarmTriggerPage::OnEnable(BYTE on) {
  record_.m_bRemoteRecord = on;
  checkOnly(on ? kEnable : kDisable, {kEnable, kDisable});
}

void CAlarmTriggerPage::OnQuality(int quality) {
  record_.m_nQuality = quality;
  checkOnly(kHigh + quality, {kHigh, kMiddle, kLow});
}

void CAlarmTriggerPage::OnResolution(int resolution) {
  record_.m_nResolution = resolution;
  checkOnly(resolution == 0 ? kVga : kQvga, {kVga, kQvga});
  // The on/off radios are redrawn from the record too, so a resolution click also restores that
  // group.
  checkOnly(record_.m_nOnOff == 1 ? kOn : kOff, {kOn, kOff});
}

void CAlarmTriggerPage::OnOnOff(int onOff) {
  record_.m_nOnOff = onOff;
  checkOnly(onOff == 1 ? kOn : kOff, {kOn, kOff});
  // Resolution radios are redrawn only for the two known values 0 and 1.
  if (record_.m_nResolution == 0 || record_.m_nResolution == 1)
    checkOnly(record_.m_nResolution == 0 ? kVga : kQvga, {kVga, kQvga});
}

// The edit is rewritten with the held value. With maximum 59, typing "75" saturates to 59 and the
// edit shows 59. A text with no digit puts back the old value.
void CAlarmTriggerPage::OnChangeTime(QLineEdit* edit, std::int32_t& value, int maximum) {
  if (const auto typed = TypedClockValue(edit->text().toStdString(), maximum)) value = *typed;
  edit->setText(QString::number(value));
}

// Registers the page number with its record and page types.
const PageRegistration kRetrPage{PageNumber::Retr, MakePageParts<RetrRecord, CAlarmTriggerPage>()};

}  // namespace tavix::sysdlg
