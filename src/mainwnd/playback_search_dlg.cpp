/*
 * Builds the playback search dialog and turns its controls into a PlaybackSearch. The constructor
 * fills four sorted lists, a date edit floored at the first date and a time edit, then selects
 * each list's first entry and sets the channel and event controls to match before connecting the
 * search-type signal. OK reads the controls through search(), hands the result to the sender, and
 * closes only when an event search was sent successfully; Cancel rejects.
 */
#include "mainwnd/playback_search_dlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>

#include "gui/keys_without_input_method.h"
#include "platform/wall_clock.h"

namespace tavix::mainwnd {
namespace {

constexpr const char* kTimeSearch = "TIME SEARCH";
constexpr const char* kAllDisks = "ALL";
const QDate kFirstDate(2000, 1, 1);

QComboBox* List(int id) {
  auto* list = new QComboBox;
  list->setObjectName(QString::number(id));
  return list;
}

// The recorder's own lists keep their entries sorted without regard to case.
void AddSorted(QComboBox& list, QStringList texts, const QList<QVariant>& data = {}) {
  // Texts and their data are paired before sorting, so each entry keeps its value; a text past the
  // end of data gets an empty QVariant. The stable sort keeps equal names in the given order.
  // Example: "TIME SEARCH", "EVENT SEARCH" become EVENT first, so index 0 is the event search.
  std::vector<std::pair<QString, QVariant>> entries;
  for (int i = 0; i < texts.size(); ++i) entries.emplace_back(texts[i], i < data.size() ? data[i] : QVariant());
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
  });
  for (const auto& [text, value] : entries) list.addItem(text, value);
}

// Products other than these three get no channels, which leaves the channel list empty.
int ChannelCount(std::string_view productId) {
  if (productId == "K41R") return 16;
  if (productId == "K43R") return 8;
  if (productId == "K45R") return 4;
  return 0;
}

// Twelve months cover every month name, so the result is the widest date text the display format
// can show for the year 2000.
int WidestDateText(const QDateEdit& edit) {
  int widest = 0;
  for (int month = 1; month <= 12; ++month)
    for (int day = 22; day <= 28; ++day)  // every weekday of the month
      widest = std::max(widest, edit.fontMetrics().horizontalAdvance(
                                    edit.locale().toString(QDate(2000, month, day), edit.displayFormat())));
  return widest;
}

}  // namespace

CPlaybackSearchDlg::CPlaybackSearchDlg(std::string_view productId,
                                       const std::optional<std::vector<DiskChoice>>& disks, Sender send,
                                       QWidget* parent)
    : QDialog(parent), send_(std::move(send)) {
  setObjectName("351");
  setWindowTitle("Playback Search");
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(10);
  searchType_ = List(1511);
  AddSorted(*searchType_, {kTimeSearch, "EVENT SEARCH"});
  disk_ = List(1514);
  // Without a disk list the box stays empty, its current data is invalid and hddNum comes out
  // empty; OK is disabled for that case below.
  if (disks) {
    QStringList names;
    QList<QVariant> numbers;
    for (const DiskChoice& disk : *disks) {
      names << QString::fromStdString(disk.name);
      numbers << QString::number(disk.disk);
    }
    // "ALL" carries itself as data and is sorted among the disk names, so it need not come first.
    names << kAllDisks;
    numbers << QString(kAllDisks);
    AddSorted(*disk_, names, numbers);
  }
  channel_ = List(1515);
  for (int n = 1; n <= ChannelCount(productId); ++n) channel_->addItem(QString::number(n));
  eventType_ = List(1519);
  AddSorted(*eventType_, {"MOTION", "ALARM"});
  const std::pair<const char*, QComboBox*> rows[] = {{"Search Type :", searchType_},
                                                     {"HDD Num :", disk_},
                                                     {"Channel Num :", channel_},
                                                     {"Event Type :", eventType_}};
  for (int row = 0; row < 4; ++row) {
    grid->addWidget(new QLabel(rows[row].first), row, 0);
    grid->addWidget(rows[row].second, row, 1);
  }
  auto* when = new QGroupBox("Date && Time");
  auto* whenRow = new QHBoxLayout(when);
  // Today in local time, from the platform clock's seconds since the epoch.
  date_ = new QDateEdit(QDateTime::fromSecsSinceEpoch(tavix::platform::wallNow()).date());
  date_->setObjectName("1521");
  date_->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
  date_->setCalendarPopup(true);
  tavix::gui::TakeKeysWithoutInputMethod(*date_);
  date_->setMinimumDate(kFirstDate);
  // The box measures only its first and last dates; a long month or weekday name needs more.
  const QFontMetrics metrics = date_->fontMetrics();
  const auto shown = [&](QDate date) { return metrics.horizontalAdvance(date_->locale().toString(date, date_->displayFormat())); };
  // Example: a size hint of 200 whose wider end-date text is 120 wide, with a widest text of 150,
  // gives a minimum width of 230.
  date_->setMinimumWidth(date_->sizeHint().width() - std::max(shown(date_->minimumDate()), shown(date_->maximumDate())) +
                         WidestDateText(*date_));
  time_ = new QTimeEdit(QTime(0, 0, 0));
  time_->setObjectName("1525");
  time_->setDisplayFormat("HH:mm:ss");
  tavix::gui::TakeKeysWithoutInputMethod(*time_);
  whenRow->addWidget(date_, 1);
  whenRow->addWidget(time_);
  grid->addWidget(when, 4, 0, 1, 2);
  auto* ok = new QPushButton("OK");
  ok->setObjectName("1");
  ok->setDefault(true);
  // No disk list, no search: the device would get no disk and no channel.
  ok->setEnabled(disks.has_value());
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("2");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 5, 0, 1, 2);
  // A list with entries starts on its first, which after sorting is EVENT SEARCH and ALARM; an
  // empty list gets -1.
  for (QComboBox* list : {searchType_, disk_, channel_, eventType_}) list->setCurrentIndex(list->count() ? 0 : -1);
  // Called before connecting, so the initial enabled state is set without waiting for a signal.
  OnSelchangeSearchType();
  connect(searchType_, &QComboBox::currentIndexChanged, this, &CPlaybackSearchDlg::OnSelchangeSearchType);
  connect(ok, &QPushButton::clicked, this, &CPlaybackSearchDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Example: 1999-12-31 or a month of 0 gives nothing; the floor is the same as the date edit's
// minimum.
std::optional<QDate> DeviceDate(const SYSTEMTIME& deviceTime) {
  const QDate date(deviceTime.wYear, deviceTime.wMonth, deviceTime.wDay);
  if (!date.isValid() || date < kFirstDate) return std::nullopt;
  return date;
}

void CPlaybackSearchDlg::StartAt(QDate date) { date_->setDate(date); }

PlaybackSearch CPlaybackSearchDlg::search() const {
  PlaybackSearch search;
  search.event = searchType_->currentText() != kTimeSearch;
  // The zero-based row, so the list's "1" is 0; -1 when the product has no channels.
  search.channel = channel_->currentIndex();
  // Anything but ALARM counts as motion, also while the event list is disabled for a time search.
  search.motion = eventType_->currentText() != "ALARM";
  const QDate date = date_->date();
  const QTime time = time_->time();
  search.year = date.year();
  search.month = date.month();
  search.day = date.day();
  search.hour = time.hour();
  search.minute = time.minute();
  search.second = time.second();
  // The disk's number as text, or "ALL"; empty when no disk list was given.
  search.hddNum = disk_->currentData().toString().toStdString();
  return search;
}

void CPlaybackSearchDlg::OnSelchangeSearchType() {
  const bool event = searchType_->currentText() != kTimeSearch;
  channel_->setEnabled(event);
  eventType_->setEnabled(event);
}

void CPlaybackSearchDlg::OnOK() {
  const PlaybackSearch wanted = search();
  // A time search stays open even after it was sent, so another start time can be tried; a zero
  // from the sender also keeps the dialog open.
  if (send_(wanted) && wanted.event) accept();
}

}  // namespace tavix::mainwnd
