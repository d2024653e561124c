/*
 * Builds the Timer Record page: seven rows, each with a day list and start and end pickers. load()
 * copies the timer arrays of the config snapshot into record_.loadedRows and shows them. save()
 * puts into record_.controls each row's day position, plus the hour and minute of every picker
 * that showed a stored word or was edited. StoreTimerRecord then rebuilds the rows from those
 * controls. Without permission the controls are disabled and loaded stays false.
 */
#include "sysdlg/pages/dvr/timer_record_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTimeEdit>

#include "gui/keys_without_input_method.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/recordings/recorder_gate.h"

namespace tavix::sysdlg {
namespace {

using tavix::net::TimerRow;

// Positions 0-10 are the stored day codes: OFF, then seven single days, then three groups.
constexpr const char* kDayChoices[] = {"OFF", "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT", "MON-FRI", "SAT-SUN", "DAILY"};

QTimeEdit* Picker(int id) {
  auto* picker = new QTimeEdit;
  picker->setObjectName(QString::number(id));
  picker->setDisplayFormat("HH : mm");
  gui::TakeKeysWithoutInputMethod(*picker);
  return picker;
}

}  // namespace

TimerRecordPage::TimerRecordPage(TimerRecordRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::TimerRecord).templateId));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("DATE"), 0, 1);
  grid->addWidget(new QLabel("START"), 0, 2);
  grid->addWidget(new QLabel("END"), 0, 4);
  // Row r uses day list 1194+r and pickers 1477+2r and 1478+2r. For example, row 1 gets 1195, 1479
  // and 1480, and row 7 gets 1201, 1491 and 1492.
  for (int r = 1; r <= 7; ++r) {
    const auto i = static_cast<std::size_t>(r - 1);
    days_[i] = new QComboBox;
    days_[i]->setObjectName(QString::number(1194 + r));
    for (const char* day : kDayChoices) days_[i]->addItem(QString::fromLatin1(day));
    starts_[i] = Picker(1477 + 2 * r);
    ends_[i] = Picker(1478 + 2 * r);
    grid->addWidget(new QLabel(QString("%1.").arg(r)), r, 0);
    grid->addWidget(days_[i], r, 1);
    grid->addWidget(starts_[i], r, 2);
    grid->addWidget(new QLabel("--"), r, 3);
    grid->addWidget(ends_[i], r, 4);
    // Any time change sets the flag; load() sets the flags again after showing the stored times.
    connect(starts_[i], &QTimeEdit::timeChanged, this, [this, i] { startShown_[i] = true; });
    connect(ends_[i], &QTimeEdit::timeChanged, this, [this, i] { endShown_[i] = true; });
  }
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(8, 1);
}

void TimerRecordPage::load() {
  if (!RecorderPagesAllowed(context_.app)) {
    for (std::size_t i = 0; i < 7; ++i) {
      days_[i]->setEnabled(false);
      starts_[i]->setEnabled(false);
      ends_[i]->setEnabled(false);
    }
    return;
  }
  const ConfigSnapshot& snapshot = context_.snapshot;
  for (std::size_t i = 0; i < 7; ++i) {
    // Each row holds the day, start and end words read from the snapshot, kept unchanged in
    // loadedRows.
    const TimerRow row{snapshot.timerOn[i], snapshot.timerStart[i], snapshot.timerEnd[i]};
    record_.loadedRows[i] = row;
    // A stored time or day the controls cannot show leaves them blank or at midnight; the row
    // then keeps its bytes unless the user changes it.
    if (auto t = tavix::net::TimerWordTime(row.start)) starts_[i]->setTime(QTime((*t)[0], (*t)[1]));
    if (auto t = tavix::net::TimerWordTime(row.end)) ends_[i]->setTime(QTime((*t)[0], (*t)[1]));
    // Set after setTime, which fires timeChanged, so only a word TimerWordTime can read counts as
    // shown.
    startShown_[i] = tavix::net::TimerWordTime(row.start).has_value();
    endShown_[i] = tavix::net::TimerWordTime(row.end).has_value();
    // A day code above 10 leaves the list without a selection, and save then gives -1.
    days_[i]->setCurrentIndex(row.day <= 10 ? row.day : -1);
  }
  record_.loaded = true;
}

void TimerRecordPage::save() {
  if (!record_.loaded) return;
  for (std::size_t i = 0; i < 7; ++i) {
    auto& c = record_.controls[i];
    // -1 when the list has no selection.
    c.day = days_[i]->currentIndex();
    c.start.reset();
    c.end.reset();
    if (startShown_[i]) c.start = std::array<int, 2>{starts_[i]->time().hour(), starts_[i]->time().minute()};
    if (endShown_[i]) c.end = std::array<int, 2>{ends_[i]->time().hour(), ends_[i]->time().minute()};
  }
}

const PageRegistration kTimerRecordPage{PageNumber::TimerRecord,
                                        MakePageParts<TimerRecordRecord, TimerRecordPage, &StoreTimerRecord>()};

}  // namespace tavix::sysdlg
