/*
 * Builds the Record Setting page: YES/NO switches for manual, event and timer recording and
 * overwrite, three IPS rate lists, picture-size radios, a quality list and the FIX/GROUP share.
 * load() parses GetRecordSetting into record_.values and seeds record_.choices from it. Quality,
 * share and picture-size clicks write into choices at once. save() copies the switch states and
 * rate positions at APPLY for StoreDvrRecord. The rate lists are refilled from IpsChoices for the
 * record mode, on load and whenever the picture size resets the rates.
 */
#include "sysdlg/pages/dvr/dvr_record_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

#include "net/cgi_command_table.h"
#include "net/recorder_page_rules.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/recordings/recorder_gate.h"
#include "sysdlg/recordings/recorder_requests.h"

namespace tavix::sysdlg {
namespace {

using namespace tavix::net;

// The page's buttons are found by this numeric object name, like every other control on it.
QRadioButton* Radio(const char* text, int id) {
  auto* button = new QRadioButton(QString::fromLatin1(text));
  button->setObjectName(QString::number(id));
  button->setAutoExclusive(false);  // the page sets every check itself
  return button;
}

QComboBox* IpsList(int id) {
  auto* box = new QComboBox;
  box->setObjectName(QString::number(id));
  // Three digits always show in full.
  box->setMinimumContentsLength(3);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return box;
}

}  // namespace

DVRRecordPage::DVRRecordPage(DvrRecordRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::RecordSetting).templateId));
  // Two columns of one-row groups: the recording switches on the left, the picture on the right.
  auto* columns = new QHBoxLayout(this);
  Compact(columns, 0);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  for (QVBoxLayout* column : {left, right}) {
    column->setSpacing(4);
    columns->addLayout(column, 1);
  }
  // Returns a titled box together with the row layout that its controls go into.
  auto group = [](const char* title) {
    auto* box = new QGroupBox(QString::fromLatin1(title));
    auto* row = new QHBoxLayout(box);
    Compact(row);
    return std::pair{box, row};
  };
  manualRate_ = IpsList(1195);
  eventRate_ = IpsList(1198);
  timerRate_ = IpsList(1197);
  // The title, the YES id (NO takes the next id), and the rate list, which is null for OVERWRITE.
  struct Switch {
    const char* title;
    int yes;
    QComboBox* rate;
  };
  const Switch switches[] = {{"MANUAL RECORD", 1483, manualRate_},
                             {"EVENT RECORD", 1485, eventRate_},
                             {"TIMER RECORD", 1487, timerRate_},
                             {"OVERWRITE", 1489, nullptr}};
  // yesNo_ holds YES at 2g and NO at 2g+1. For example, TIMER RECORD (g = 2) puts 1487 at index 4
  // and 1488 at index 5.
  for (int g = 0; g < 4; ++g) {
    auto [box, row] = group(switches[g].title);
    QRadioButton* yes = Radio("YES", switches[g].yes);
    QRadioButton* no = Radio("NO", switches[g].yes + 1);
    yesNo_[static_cast<std::size_t>(2 * g)] = yes;
    yesNo_[static_cast<std::size_t>(2 * g + 1)] = no;
    row->addWidget(yes);
    row->addWidget(no);
    if (switches[g].rate) {
      row->addWidget(new QLabel("IPS :"));
      row->addWidget(switches[g].rate);
    }
    row->addStretch(1);
    left->addWidget(box);
    // A YES click sets yesPicked_, so save writes 1 even over a read state other than 0 and 1. NO
    // needs no flag, because save always writes 0 for it.
    connect(yes, &QRadioButton::clicked, this, [this, g, yes, no] {
      yes->setChecked(true);
      no->setChecked(false);
      yesPicked_[static_cast<std::size_t>(g)] = true;
    });
    connect(no, &QRadioButton::clicked, this, [yes, no] { no->setChecked(true); yes->setChecked(false); });
    controls_.push_back(yes);
    controls_.push_back(no);
    if (switches[g].rate) controls_.push_back(switches[g].rate);
  }
  left->addStretch(1);

  auto [sizeBox, sizeRow] = group("RECORD IMG SIZE");
  const char* sizes[] = {"FRAME", "FIELD", "CIF"};
  // Radio ids 1491-1493 are FRAME, FIELD and CIF. Position m is the record mode passed to
  // OnPictureSize.
  for (int m = 0; m < 3; ++m) {
    size_[static_cast<std::size_t>(m)] = Radio(sizes[m], 1491 + m);
    sizeRow->addWidget(size_[static_cast<std::size_t>(m)]);
    connect(size_[static_cast<std::size_t>(m)], &QRadioButton::clicked, this, [this, m] { OnPictureSize(m); });
    controls_.push_back(size_[static_cast<std::size_t>(m)]);
  }
  sizeRow->addStretch(1);
  right->addWidget(sizeBox);
  auto [qualityBox, qualityRow] = group("RECORD QUALITY");
  quality_ = new QComboBox;
  quality_->setObjectName("1494");
  quality_->addItems({"BEST", "HIGH", "NORMAL", "BASIC"});
  qualityRow->addWidget(quality_);
  qualityRow->addStretch(1);
  right->addWidget(qualityBox);
  auto [shareBox, shareRow] = group("TOTAL IPS SHARE");
  fix_ = Radio("FIX", 1496);
  group_ = Radio("GROUP", 1497);
  shareRow->addWidget(fix_);
  shareRow->addWidget(group_);
  shareRow->addStretch(1);
  right->addWidget(shareBox);
  right->addStretch(1);
  controls_.insert(controls_.end(), {quality_, fix_, group_});
  connect(fix_, &QRadioButton::clicked, this, [this] { SetShare(1); });
  connect(group_, &QRadioButton::clicked, this, [this] { SetShare(0); });
  // Stores the quality code for the picked position, not the position itself; -1 (no pick) changes
  // nothing.
  connect(quality_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) record_.choices.qualityCode = kQualityCodes[static_cast<std::size_t>(index)];
  });
}

// Stores fix as given; a nonzero value checks FIX and 0 checks GROUP.
void DVRRecordPage::SetShare(int fix) {
  record_.choices.recordFix = fix;
  fix_->setChecked(fix != 0);
  group_->setChecked(fix == 0);
}

// Every rate list is cleared and refilled with the same entries, and a list position is what save
// sends as the rate. With no table entry for the channel count, video type and mode, the lists
// stay empty.
void DVRRecordPage::FillIpsLists(int mode) {
  const auto choices = IpsChoices(RecorderChannelCount(context_.app), record_.values[kRecVideoType], mode);
  for (QComboBox* list : {manualRate_, eventRate_, timerRate_}) {
    list->clear();
    if (!choices) continue;  // no entry outside the table
    for (int rate : *choices) list->addItem(QString::number(rate));
  }
}

void DVRRecordPage::load() {
  std::optional<std::string> reply;
  if (RecorderPagesAllowed(context_.app)) reply = RequestText(context_.device, kCgiGetRecordSetting);
  if (!reply) {
    for (QWidget* control : controls_) control->setEnabled(false);
    return;
  }
  auto& v = record_.values;
  ParseDvrRecordReply(*reply, v);
  auto& c = record_.choices;
  const int states[] = {v[kRecManual], v[kRecEvent], v[kRecTimer], v[kRecOverwrite]};
  int* members[] = {&c.manual, &c.event, &c.timer, &c.overwrite};
  // The states were just read, so no YES counts as picked yet.
  yesPicked_ = {};
  for (std::size_t g = 0; g < 4; ++g) {
    *members[g] = states[g];
    // Any nonzero state shows YES.
    yesNo_[2 * g]->setChecked(states[g] != 0);
    yesNo_[2 * g + 1]->setChecked(states[g] == 0);
  }
  FillIpsLists(v[kRecMode]);
  // Bit m of kRecSupportMode shows size m. For example, 5 (binary 101) shows FRAME and CIF and
  // hides FIELD.
  for (int m = 0; m < 3; ++m) size_[static_cast<std::size_t>(m)]->setVisible((v[kRecSupportMode] >> m) & 1);
  c.recordMode = v[kRecMode];
  // A mode outside 0-2 checks no radio but is still kept in choices.
  if (c.recordMode >= 0 && c.recordMode <= 2) {
    for (int m = 0; m < 3; ++m) size_[static_cast<std::size_t>(m)]->setChecked(m == c.recordMode);
  }
  // Only a support value of 3 leaves the share radios enabled.
  if (v[kRecSupportIpsShare] != 3) {
    fix_->setEnabled(false);
    group_->setEnabled(false);
  }
  c.qualityCode = v[kRecQuality];
  quality_->setCurrentIndex(QualityIndexOf(c.qualityCode));
  // The check uses 0 or 1, then recordFix takes the raw read value, so a code other than 0 and 1
  // goes back unchanged.
  SetShare(v[kRecRecordFix] != 0 ? 1 : 0);
  c.recordFix = v[kRecRecordFix];
  // Rate positions outside a list leave it without a selection.
  auto select = [](QComboBox* list, int value) { list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1); };
  select(eventRate_, v[kRecMotionRateType]);
  select(manualRate_, v[kRecManualRateType]);
  select(timerRate_, v[kRecTimerRateType]);
  record_.loaded = true;
}

// ChangeRecordMode decides from the current mode, the picked one and the share support. A reset
// stores the new mode, refills the lists and selects each list's first rate. The share check and
// enabling change only when the change carries a value. The picked radio is checked last, in every
// case.
void DVRRecordPage::OnPictureSize(int mode) {
  auto& c = record_.choices;
  const RecordModeChange change = ChangeRecordMode(c.recordMode, mode, record_.values[kRecSupportIpsShare]);
  if (change.resetRates) {
    c.recordMode = mode;
    FillIpsLists(mode);
    for (QComboBox* list : {manualRate_, eventRate_, timerRate_}) list->setCurrentIndex(list->count() ? 0 : -1);
  }
  if (change.recordFix) SetShare(*change.recordFix);
  if (change.shareEnabled) {
    fix_->setEnabled(*change.shareEnabled);
    group_->setEnabled(*change.shareEnabled);
  }
  for (int m = 0; m < 3; ++m) size_[static_cast<std::size_t>(m)]->setChecked(m == mode);
}

void DVRRecordPage::save() {
  if (!record_.loaded) return;
  auto& c = record_.choices;
  int* members[] = {&c.manual, &c.event, &c.timer, &c.overwrite};
  for (std::size_t g = 0; g < 4; ++g) {
    // A state read as another nonzero value stays as read while YES shows it, until YES is picked.
    if (yesNo_[2 * g]->isChecked() && (*members[g] == 0 || yesPicked_[g])) *members[g] = 1;
    if (yesNo_[2 * g + 1]->isChecked()) *members[g] = 0;
  }
  // These are list positions; -1 when a list is empty or has no selection.
  c.motionRate = eventRate_->currentIndex();
  c.manualRate = manualRate_->currentIndex();
  c.timerRate = timerRate_->currentIndex();
}

// Registers the Record Setting page number with its record type, page class and store function.
const PageRegistration kDvrRecordPage{PageNumber::RecordSetting,
                                      MakePageParts<DvrRecordRecord, DVRRecordPage, &StoreDvrRecord>()};

}  // namespace tavix::sysdlg
