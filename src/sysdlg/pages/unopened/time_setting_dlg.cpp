/*
 * Builds the Time Setting dialog: a date edit plus hour and minute lists for both the start and
 * the end. The caller may preset m_timeStart and m_timeEnd, then calls OnInitDialog and runs the
 * dialog. On OK, accept() keeps each date as its local start-of-day seconds and the hour and
 * minute list positions in separate members. startTime() and endTime() rebuild the period from
 * those members, so they are meant to be read after the dialog was accepted.
 */
#include "sysdlg/pages/unopened/time_setting_dlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/keys_without_input_method.h"
#include "platform/wall_clock.h"
#include "stream/schedule_periods.h"

namespace tavix::sysdlg {
namespace {

// The display format follows the locale's short date format, and typed keys reach the edit without
// the input method.
QDateEdit* AddDate(int id) {
  auto* date = new QDateEdit;
  date->setObjectName(QString::number(id));
  date->setCalendarPopup(true);
  date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  gui::TakeKeysWithoutInputMethod(*date);
  return date;
}

// Items run "00" to count - 1, so a list position equals its value. Hours and minutes are set and
// read as indexes directly.
QComboBox* AddNumbers(int id, int count) {
  auto* list = new QComboBox;
  list->setObjectName(QString::number(id));
  for (int i = 0; i < count; ++i) list->addItem(QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
  return list;
}

QGroupBox* Period(const char* title, QDateEdit* date, QComboBox* hour, QComboBox* minute) {
  auto* box = new QGroupBox(QString::fromLatin1(title));
  auto* form = new QFormLayout(box);
  form->addRow(QStringLiteral("Date :"), date);
  auto* time = new QHBoxLayout;
  time->addWidget(hour);
  time->addSpacing(12);
  time->addWidget(new QLabel(QStringLiteral("Minute :")));
  time->addWidget(minute);
  time->addStretch();
  form->addRow(QStringLiteral("Hour :"), time);
  return box;
}

// QDateTime::fromSecsSinceEpoch defaults to local time, so dates and hours here are local.
QDateTime Local(std::time_t time) { return QDateTime::fromSecsSinceEpoch(time); }

}  // namespace

CTimeSettingDlg::CTimeSettingDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("299"));
  setWindowTitle(QStringLiteral("Time Setting"));
  startDate_ = AddDate(1360);
  startHour_ = AddNumbers(1195, 24);
  startMinute_ = AddNumbers(1196, 60);
  endDate_ = AddDate(1361);
  endHour_ = AddNumbers(1197, 24);
  endMinute_ = AddNumbers(1198, 60);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CTimeSettingDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CTimeSettingDlg::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Period("Start", startDate_, startHour_, startMinute_));
  layout->addWidget(Period("End", endDate_, endHour_, endMinute_));
  layout->addWidget(buttons);
}

void CTimeSettingDlg::OnInitDialog(bool preset) {
  // Without a preset, start and end are both set to the same moment five minutes ahead.
  if (!preset) m_timeStart = m_timeEnd = tavix::platform::wallNow() + 5 * 60;
  const QDateTime start = Local(m_timeStart), end = Local(m_timeEnd);
  startDate_->setDate(start.date());
  endDate_->setDate(end.date());
  startHour_->setCurrentIndex(start.time().hour());
  startMinute_->setCurrentIndex(start.time().minute());
  endHour_->setCurrentIndex(end.time().hour());
  endMinute_->setCurrentIndex(end.time().minute());
}

void CTimeSettingDlg::accept() {
  // Only the day is kept in the time members; the hour and minute come from the lists.
  m_timeStart = startDate_->date().startOfDay().toSecsSinceEpoch();
  m_timeEnd = endDate_->date().startOfDay().toSecsSinceEpoch();
  m_nStartHour = startHour_->currentIndex();
  m_nStartMinute = startMinute_->currentIndex();
  m_nEndHour = endHour_->currentIndex();
  m_nEndMinute = endMinute_->currentIndex();
  QDialog::accept();
}

std::time_t CTimeSettingDlg::startTime() const {
  const QDate date = Local(m_timeStart).date();
  // The stored day is combined with the chosen hour and minute: hour 7 and minute 30 give 07:30 on
  // that day.
  return tavix::stream::LocalMinute(date.year(), date.month(), date.day(), m_nStartHour, m_nStartMinute);
}

std::time_t CTimeSettingDlg::endTime() const {
  const QDate date = Local(m_timeEnd).date();
  return tavix::stream::LocalMinute(date.year(), date.month(), date.day(), m_nEndHour, m_nEndMinute);
}

}  // namespace tavix::sysdlg
