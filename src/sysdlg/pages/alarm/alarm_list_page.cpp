#include "sysdlg/pages/alarm/alarm_list_page.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/alarm_list_problem.h"
#include "app/kernel_request_bus.h"
#include "gui/failed_save.h"
#include "gui/program_close.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "res/string_table.h"
#include "settings/system_config.h"
#include "settings/trace_log.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/pages/alarm/alarm_list_rows.h"
#include "sysdlg/sheet/page_rows.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kNothingToDeleteText = 4045;
constexpr unsigned kSelectToDeleteText = 4086;
constexpr unsigned kPlayerFailedText = 4108;
constexpr unsigned kKeptAsideText = 4152;
constexpr unsigned kUnreadableText = 4160;
constexpr const char* kReadFailedText = "Read alarm database file is failed";

QString Shown(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Whether the page may go on after the list's wait for another copy: the program's close, which
// ends that wait, may have taken the page with it, and a window's close that ended it asked for
// nothing more (trace.log tells what was not done). Only what the wait left in locals is used before.
bool StillShown(const QPointer<AlarmDataPage>& page, const tavix::settings::AlarmDBSave& outcome) {
  return page && !tavix::gui::ProgramClosing() && !outcome.notLocked.cut;
}

// The list was no list and is kept under `keptAs`.
QString KeptAsideText(const std::filesystem::path& keptAs) {
  return Shown(tavix::res::LoadStringText(kKeptAsideText)) + '\n' + Shown(keptAs.string());
}

// The list could not be read and is left as it is: noted in trace.log, and the box's text.
QString UnreadableText(const tavix::settings::AlarmDBSave& outcome) {
  const std::string why = tavix::app::AlarmListReason(outcome);
  WriteTraceLog(outcome.file.string() + " could not be read (" + why + "); it is left as it is");
  return Shown(tavix::res::LoadStringText(kUnreadableText)) + '\n' + Shown(outcome.file.string()) + '\n' + Shown(why);
}

// A change the user's action made to the list (a delete, or the load's new empty list) that was not
// done: another copy held the list, its lock file cannot be used, or the save failed.
QString FailedChangeText(const tavix::settings::AlarmDBSave& outcome) {
  return tavix::gui::TraceNotSaved(outcome.file, outcome.notLocked, outcome.written);
}

}  // namespace

AlarmDataPage::AlarmDataPage(PageRecord&, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::AlarmList).templateId));
  auto* grid = new QGridLayout(this);
  Compact(grid);
  grid->setColumnStretch(1, 1);
  list_ = Named(new QTreeWidget, 1364);
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({"NO.", "IP Address", "Time", "Frame"});
  const int widths[] = {40, 90, 130, 100};
  for (int column = 0; column < 4; ++column) list_->setColumnWidth(column, widths[column]);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->addWidget(list_, 0, 0, 1, 3);
  path_ = Named(new QPlainTextEdit, 1040);
  path_->setReadOnly(true);
  path_->setFixedHeight(path_->fontMetrics().lineSpacing() * 2 + 12);
  grid->addWidget(new QLabel("Path : "), 1, 0, Qt::AlignTop);
  grid->addWidget(path_, 1, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  const std::pair<int, const char*> actions[] = {{1367, "Play"}, {1311, "Refresh"}, {1068, "Delete"}, {1365, "Clear All"}};
  buttons->addStretch(1);
  for (const auto& [id, text] : actions) buttons->addWidget(Named(new QPushButton(text), id));
  grid->addLayout(buttons, 2, 0, 1, 3);
  connect(control<QPushButton>(1367), &QPushButton::clicked, this, &AlarmDataPage::OnPlay);
  connect(control<QPushButton>(1311), &QPushButton::clicked, this, [this] { LoadAlarmList(); });
  connect(control<QPushButton>(1068), &QPushButton::clicked, this, &AlarmDataPage::OnDelete);
  connect(control<QPushButton>(1365), &QPushButton::clicked, this, &AlarmDataPage::OnClearAll);
  connect(list_, &QTreeWidget::itemClicked, this, &AlarmDataPage::OnClickAlarmList);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &AlarmDataPage::OnDblclkAlarmList);
}

void AlarmDataPage::LoadAlarmList(int selectRow) {
  list_->clear();
  showPath({});
  using tavix::settings::AlarmDBLoad;
  tavix::settings::AlarmDBSave loaded;
  const QPointer<AlarmDataPage> page(this);
  const AlarmDBLoad load = g_AlarmDB.AlarmDB_LoadList(&loaded);
  QStringList told;
  if (load == AlarmDBLoad::Unreadable) {
    told << UnreadableText(loaded);
  } else if (load == AlarmDBLoad::ReadFailed || (load == AlarmDBLoad::NotAList && loaded.keptAs.empty())) {
    // A list that is no list but could not be moved aside is one the page cannot read either.
    told << kReadFailedText;
  }
  if (!loaded.keptAs.empty()) told << KeptAsideText(loaded.keptAs);
  // The new empty list, or the lock for it or for a move aside, that could not be had.
  if (!loaded.written.done() && (load == AlarmDBLoad::Created || loaded.written.error != 0)) told << FailedChangeText(loaded);
  if (!StillShown(page, loaded)) return;
  if (!told.isEmpty()) context_.device.ShowText(told.join('\n'));
  const std::vector<const AlarmDBRecord*> listed = ListedAlarmRecords(g_AlarmDB.m_lpAlarmDBItem_Struct);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto texts = AlarmListRowTexts(*listed[i], static_cast<int>(i) + 1);
    list_->addTopLevelItem(new QTreeWidgetItem({Shown(texts[0]), Shown(texts[1]), Shown(texts[2]), Shown(texts[3])}));
  }
  if (listed.empty()) return;
  const int row = selectRow >= 0 && selectRow < static_cast<int>(listed.size()) ? selectRow : 0;
  const AlarmDBRecord& record = *listed[static_cast<std::size_t>(row)];
  showPath(AlarmPathText(record.szPath, record.bFlags & ALARMDB_FLAG_FILE_MISSING));
  list_->setCurrentItem(list_->topLevelItem(row));
}

int AlarmDataPage::selectedRow() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return -1;
  // Several rows may be selected: the first in list order counts.
  int first = list_->topLevelItemCount();
  for (QTreeWidgetItem* item : selected) first = std::min(first, list_->indexOfTopLevelItem(item));
  return first;
}

void AlarmDataPage::showPath(const std::string& text) {
  shownPath_ = text;
  path_->setPlainText(Shown(text));
}

void AlarmDataPage::OnClickAlarmList() {
  const std::vector<const AlarmDBRecord*> listed = ListedAlarmRecords(g_AlarmDB.m_lpAlarmDBItem_Struct);
  const int row = selectedRow();
  if (row < 0 || row >= static_cast<int>(listed.size())) return;
  const AlarmDBRecord& record = *listed[static_cast<std::size_t>(row)];
  showPath(AlarmPathText(record.szPath, !RecordingPresent(record.szPath)));
}

void AlarmDataPage::OnDblclkAlarmList() {
  const std::vector<const AlarmDBRecord*> listed = ListedAlarmRecords(g_AlarmDB.m_lpAlarmDBItem_Struct);
  const int row = selectedRow();
  if (row < 0 || row >= static_cast<int>(listed.size())) return;
  const AlarmDBRecord& record = *listed[static_cast<std::size_t>(row)];
  if (!RecordingPresent(record.szPath)) return;
  showPath(record.szPath);
  PlayRecordFile(record.szPath);
}

void AlarmDataPage::OnPlay() {
  if (list_->topLevelItemCount() == 0) return;
  // A path marked " (File not found)" never opens, so it never plays.
  if (RecordingPresent(shownPath_)) PlayRecordFile(shownPath_);
}

void AlarmDataPage::PlayRecordFile(const std::string& path) {
  const auto player = tavix::platform::programFolder() / std::string(tavix::app::kPlayerProgramName);
  if (!tavix::platform::startProcess(player, {path})) context_.device.ShowMessage(kPlayerFailedText);
}

void AlarmDataPage::OnDelete() {
  std::vector<AlarmDBRecord>& records = g_AlarmDB.m_lpAlarmDBItem_Struct;
  const std::vector<const AlarmDBRecord*> listed = ListedAlarmRecords(records);
  if (listed.empty()) {
    context_.device.ShowMessage(kNothingToDeleteText);
    return;
  }
  const int row = selectedRow();
  if (row < 0 || row >= static_cast<int>(listed.size())) {
    context_.device.ShowMessage(kSelectToDeleteText);
    return;
  }
  records[static_cast<std::size_t>(listed[static_cast<std::size_t>(row)] - records.data())].bFlags = ALARMDB_FLAG_DELETE;
  if (!SaveDeleted()) return;
  // The list is read again, so a further Delete works on what the file now holds.
  LoadAlarmList(RowAfterDelete(row, static_cast<int>(listed.size()) - 1));
}

void AlarmDataPage::OnClearAll() {
  std::vector<AlarmDBRecord>& records = g_AlarmDB.m_lpAlarmDBItem_Struct;
  if (ListedAlarmRecords(records).empty()) return;
  for (AlarmDBRecord& record : records) record.bFlags = ALARMDB_FLAG_DELETE;
  if (!SaveDeleted()) return;
  LoadAlarmList();
}

bool AlarmDataPage::SaveDeleted() {
  g_AlarmDB.SetModified();
  tavix::settings::AlarmDBSave saved;
  const QPointer<AlarmDataPage> page(this);
  const bool done = g_AlarmDB.AlarmDB_SaveDeleted(&saved) != 0;
  QStringList told;
  if (!saved.keptAs.empty()) told << KeptAsideText(saved.keptAs);
  if (saved.unreadable()) {
    told << UnreadableText(saved);
  } else if (!done) {
    told << FailedChangeText(saved);
  }
  if (!StillShown(page, saved)) return false;
  if (!told.isEmpty()) context_.device.ShowText(told.join('\n'));
  return true;
}

const PageRegistration kAlarmListPage{PageNumber::AlarmList, MakePageParts<PageRecord, AlarmDataPage>()};

}  // namespace tavix::sysdlg
