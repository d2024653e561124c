/*
 * Builds the Date page, with the clock, date format and daylight-saving rule. load() fills the
 * controls from the recorder's GetDvrDate reply. save() copies what they show into
 * record_.controls, and StoreDvrDate compares that with the values read. dateShown_, timeShown_
 * and daylightChosen_ record which controls showed a read value or were edited. For a control that
 * did neither, save() leaves its optional empty or sends the read value back. Without permission
 * or a reply, every control is disabled and loaded stays false, so save() and the store do
 * nothing.
 */
#include "sysdlg/pages/dvr/dvr_date_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTimeEdit>

#include "gui/keys_without_input_method.h"
#include "net/cgi_command_table.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/recordings/recorder_gate.h"
#include "sysdlg/recordings/recorder_requests.h"

namespace tavix::sysdlg {
namespace {

using namespace tavix::net;

// List positions are the stored codes: Select shows a read code by position and save sends
// currentIndex.
constexpr const char* kFormats[] = {"Y-M-D", "M-D-Y", "D-M-Y"};
constexpr const char* kWeeks[] = {"1ST", "2ND", "3RD", "4TH", "LAST"};
constexpr const char* kDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
// Twelve entries, so a month code 0-11 shows by position; any other code shows no selection.
constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUE", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Adds the entries in array order, so an entry's position is its code, and names the box with the
// numeric control id.
template <std::size_t N>
QComboBox* List(int id, const char* const (&items)[N]) {
  auto* box = new QComboBox;
  box->setObjectName(QString::number(id));
  for (const char* item : items) box->addItem(QString::fromLatin1(item));
  return box;
}

// Each daylight and clock picker gets an id, a display format, and keys that bypass the input
// method.
QTimeEdit* TimePicker(int id, const char* format) {
  auto* picker = new QTimeEdit;
  picker->setObjectName(QString::number(id));
  picker->setDisplayFormat(format);
  gui::TakeKeysWithoutInputMethod(*picker);
  return picker;
}

// A list shows a value it holds; any other leaves it without a selection.
void Select(QComboBox& box, int value) { box.setCurrentIndex(value >= 0 && value < box.count() ? value : -1); }

}  // namespace

DVRDatePage::DVRDatePage(DvrDateRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Date).templateId));
  auto* grid = new QGridLayout(this);
  date_ = new QDateEdit;
  date_->setObjectName("1480");
  date_->setCalendarPopup(true);
  // The C locale keeps the date picker's names and calendar apart from the system locale.
  date_->setLocale(QLocale::c());
  gui::TakeKeysWithoutInputMethod(*date_);
  time_ = TimePicker(1481, "HH : mm : ss");
  format_ = List(1195, kFormats);
  grid->addWidget(new QLabel("DATE"), 0, 0);
  grid->addWidget(date_, 0, 1);
  grid->addWidget(time_, 0, 2);
  grid->addWidget(new QLabel("FORMAT"), 1, 0);
  grid->addWidget(format_, 1, 1);

  auto* daylight = new QGroupBox("DAYLIGHT SAVING");
  auto* rule = new QGridLayout(daylight);
  on_ = new QRadioButton("ON");
  on_->setObjectName("1482");
  off_ = new QRadioButton("OFF");
  off_->setObjectName("1483");
  rule->addWidget(on_, 0, 0);
  rule->addWidget(off_, 0, 1);
  startWeek_ = List(1497, kWeeks);
  startDay_ = List(1504, kDays);
  startMonth_ = List(1505, kMonths);
  start_ = TimePicker(1499, "HH : mm");
  endWeek_ = List(1500, kWeeks);
  endDay_ = List(1506, kDays);
  endMonth_ = List(1507, kMonths);
  end_ = TimePicker(1502, "HH : mm");
  adjust_ = TimePicker(1503, "HH : mm");
  rule->addWidget(new QLabel("START :"), 1, 0);
  rule->addWidget(startWeek_, 1, 1);
  rule->addWidget(startDay_, 1, 2);
  rule->addWidget(startMonth_, 1, 3);
  rule->addWidget(start_, 1, 4);
  rule->addWidget(new QLabel("END :"), 2, 0);
  rule->addWidget(endWeek_, 2, 1);
  rule->addWidget(endDay_, 2, 2);
  rule->addWidget(endMonth_, 2, 3);
  rule->addWidget(end_, 2, 4);
  rule->addWidget(new QLabel("ADJUST :"), 3, 0);
  rule->addWidget(adjust_, 3, 1);
  grid->addWidget(daylight, 2, 0, 1, 3);
  grid->setRowStretch(3, 1);
  // Every input of the page, so load() can disable them all when no reply comes.
  controls_ = {date_,    time_,   format_, on_,       off_,      startWeek_, start_,
               endWeek_, end_,    adjust_, startDay_, startMonth_, endDay_,  endMonth_};

  // activated fires only on a user pick, and the date picker's display order follows the chosen
  // format at once.
  connect(format_, &QComboBox::activated, this, [this](int index) { SetDateFormat(index); });
  // Clicking either radio sets both checks itself and marks the choice, so save sends the user's
  // pick instead of the read value.
  connect(on_, &QRadioButton::clicked, this, [this] { SetDaylight(true); });
  connect(off_, &QRadioButton::clicked, this, [this] { SetDaylight(false); });
  // Any change, including the one Show() makes, marks the clock for sending; Show() then sets the
  // flag from whether the read values were valid.
  connect(date_, &QDateEdit::dateChanged, this, [this] { dateShown_ = true; });
  connect(time_, &QTimeEdit::timeChanged, this, [this] { dateShown_ = true; });
  // Index 0, 1 and 2 pair start, end and adjust with timeShown_, in the order Show() and save()
  // use.
  for (int i = 0; i < 3; ++i) {
    QTimeEdit* picker = i == 0 ? start_ : i == 1 ? end_ : adjust_;
    connect(picker, &QTimeEdit::timeChanged, this, [this, i] { timeShown_[static_cast<std::size_t>(i)] = true; });
  }
}

void DVRDatePage::SetDaylight(bool on) {
  on_->setChecked(on);
  off_->setChecked(!on);
  daylightChosen_ = true;
}

// Sets the date picker's display format from the text DvrDateFormatText gives for the code.
void DVRDatePage::SetDateFormat(int format) { date_->setDisplayFormat(QString::fromLatin1(DvrDateFormatText(format).data())); }

// Asks the recorder only when recorder pages are allowed. An empty optional means no permission or
// a failed request.
void DVRDatePage::load() {
  std::optional<std::string> reply;
  if (RecorderPagesAllowed(context_.app)) reply = RequestText(context_.device, kCgiGetDvrDate);
  if (!reply) {
    for (QWidget* control : controls_) control->setEnabled(false);
    return;
  }
  ParseDvrDateReply(*reply, record_.values);
  Show();
  // Set only after a parsed reply was shown; save() and StoreDvrDate do nothing until then.
  record_.loaded = true;
}

void DVRDatePage::Show() {
  const auto& v = record_.values;
  // A format code outside 0-2 leaves the list without a selection, while SetDateFormat still gets
  // the raw code.
  Select(*format_, v[kDateFormat]);
  SetDateFormat(v[kDateFormat]);
  // Any nonzero value shows ON. Clearing daylightChosen_ makes save send the read value until a
  // radio is clicked.
  on_->setChecked(v[kDateDaylightSaving] != 0);
  off_->setChecked(v[kDateDaylightSaving] == 0);
  daylightChosen_ = false;
  // Values a picker cannot show (a date outside its range too: it would move it to the range's
  // end) leave it as it is; the flags then stay clear until an edit.
  const QDate date(v[kDateYear], v[kDateMonth], v[kDateDay]);
  const QTime time(v[kDateHour], v[kDateMinute], v[kDateSecond]);
  // The date and time are shown together, so an invalid time also keeps the read date off the
  // picker.
  const bool dateValid = date.isValid() && time.isValid() && date >= date_->minimumDate() && date <= date_->maximumDate();
  if (dateValid) {
    date_->setDate(date);
    time_->setTime(time);
  }
  const std::array<std::pair<int, int>, 3> times = {
      std::pair{v[kDateStartHour], v[kDateStartMinute]}, std::pair{v[kDateEndHour], v[kDateEndMinute]},
      std::pair{v[kDateAdjustHour], v[kDateAdjustMinute]}};
  QTimeEdit* pickers[] = {start_, end_, adjust_};
  std::array<bool, 3> valid{};
  for (std::size_t i = 0; i < 3; ++i) {
    // QTime(h, m) is invalid for an hour above 23 or a minute above 59. The picker then keeps its
    // time and its flag stays false.
    const QTime t(times[i].first, times[i].second);
    valid[i] = t.isValid();
    if (valid[i]) pickers[i]->setTime(t);
  }
  // Set after the pickers, because setDate and setTime emit the changed signals that would set the
  // flags to true.
  dateShown_ = dateValid;
  timeShown_ = valid;
  // A week, day or month code outside its list leaves that list without a selection, and save
  // sends -1.
  Select(*startWeek_, v[kDateStartWeekIndex]);
  Select(*endWeek_, v[kDateEndWeekIndex]);
  Select(*endDay_, v[kDateEndDayOfWeek]);
  Select(*endMonth_, v[kDateEndMonth]);
  Select(*startDay_, v[kDateStartDayOfWeek]);
  Select(*startMonth_, v[kDateStartMonth]);
}

// Each optional is reset first, so a value that was neither shown nor edited is sent as absent.
void DVRDatePage::save() {
  if (!record_.loaded) return;
  DvrDateControls& c = record_.controls;
  c.dateTime.reset();
  if (dateShown_) {
    const QDate d = date_->date();
    const QTime t = time_->time();
    // Six numbers, in this order: year, month, day, hour, minute, second.
    c.dateTime = std::array<int, 6>{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
  }
  c.format = format_->currentIndex();
  // A stored value other than 0 and 1 shows as ON and goes back as it was until the user picks one.
  c.daylightSaving = daylightChosen_ ? (on_->isChecked() ? 1 : 0) : record_.values[kDateDaylightSaving];
  c.startWeek = startWeek_->currentIndex();
  c.startDay = startDay_->currentIndex();
  c.startMonth = startMonth_->currentIndex();
  c.endWeek = endWeek_->currentIndex();
  c.endDay = endDay_->currentIndex();
  c.endMonth = endMonth_->currentIndex();
  // These two tables pair each optional with its picker in the start, end, adjust order of
  // timeShown_.
  std::optional<std::array<int, 2>>* times[] = {&c.start, &c.end, &c.adjust};
  QTimeEdit* pickers[] = {start_, end_, adjust_};
  for (std::size_t i = 0; i < 3; ++i) {
    times[i]->reset();
    if (timeShown_[i]) *times[i] = std::array<int, 2>{pickers[i]->time().hour(), pickers[i]->time().minute()};
  }
}

// Registers the Date page number with its record type, page class and store function.
const PageRegistration kDvrDatePage{PageNumber::Date, MakePageParts<DvrDateRecord, DVRDatePage, &StoreDvrDate>()};

}  // namespace tavix::sysdlg
