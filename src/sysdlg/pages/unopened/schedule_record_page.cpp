/*
 * Lists and edits the schedule recorder's periods, which live in the application's C_SchRecord
 * table and not in the page record. Add and Edit run the Time Setting dialog modally through the
 * sheet. They pass its period to the stream schedule functions, which work on m_Schedule and
 * m_nScheduleCount. A result other than Stored shows its text and leaves the list alone. A stored
 * period re-sorts the table and rebuilds the list. Edit and Delete use the selected row's list
 * position as the table index.
 */
#include "sysdlg/pages/unopened/schedule_record_page.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "app/kernel_object.h"
#include "stream/schedule_periods.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/pages/unopened/time_setting_dlg.h"

namespace tavix::sysdlg {
namespace {

using tavix::stream::ScheduleResult;

// Message shown by number when Edit or Delete runs with no row selected.
constexpr unsigned kSelectFirstText = 4086;

// Stored and any other result give empty text; callers ask only when the result is not Stored.
QString ResultText(ScheduleResult result) {
  switch (result) {
    case ScheduleResult::Wrong: return QStringLiteral("Time setting is wrong");
    case ScheduleResult::Covered: return QStringLiteral("Time setting is covered with other setting");
    case ScheduleResult::TooMany:
      return QStringLiteral("Schedule record setting is too many,you could not add any more.");
    default: return {};
  }
}

QString TimeText(std::time_t time) { return QString::fromStdString(tavix::stream::FormatScheduleTime(time)); }

}  // namespace

CScheduleRecordPage::CScheduleRecordPage(SchedulePageRecord&, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::ScheduleRecord).templateId));
  m_ScheduleList = new QTreeWidget;
  // The table's column widths and headers are set in load().
  m_ScheduleList->setObjectName(QStringLiteral("1356"));
  m_ScheduleList->setRootIsDecorated(false);
  m_ScheduleList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_ScheduleList->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* grid = new QGridLayout(this);
  grid->addWidget(m_ScheduleList, 0, 0, 1, 4);
  const std::pair<int, const char*> buttons[] = {{1068, "Add"}, {1069, "Delete"}, {1119, "Edit"}};
  // The buttons fill columns 1 to 3 under the list. Column 0 stretches, so the buttons sit at the
  // right.
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(buttons[i].second));
    button->setObjectName(QString::number(buttons[i].first));
    grid->addWidget(button, 1, i + 1);
  }
  grid->setColumnStretch(0, 1);
  connect(control<QPushButton>(1068), &QPushButton::clicked, this, &CScheduleRecordPage::OnAdd);
  connect(control<QPushButton>(1069), &QPushButton::clicked, this, &CScheduleRecordPage::OnDelete);
  connect(control<QPushButton>(1119), &QPushButton::clicked, this, &CScheduleRecordPage::OnEdit);
}

void CScheduleRecordPage::load() {
  // Only used entries get rows. The loop stops at the smaller of the count and the vector size, so
  // a count larger than the table reads no further.
  m_ScheduleList->setHeaderLabels({QStringLiteral("NO."), QStringLiteral("Start"), QStringLiteral("End")});
  // Room for "2040.12.31 23:59:00" at any font size.
  const int timeWidth = std::max(130, fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00 00:00:00")) + 16);
  m_ScheduleList->setColumnWidth(0, 50);
  m_ScheduleList->setColumnWidth(1, timeWidth);
  m_ScheduleList->setColumnWidth(2, timeWidth);
  const CSchRecord& recorder = context_.app.C_SchRecord;
  for (DWORD i = 0; i < recorder.m_nScheduleCount && i < recorder.m_Schedule.size(); ++i)
    if (recorder.m_Schedule[i].dwUsed) AddRow(static_cast<int>(i));
}

void CScheduleRecordPage::AddRow(int index) {
  const auto& entry = context_.app.C_SchRecord.m_Schedule[static_cast<std::size_t>(index)];
  auto* row = new QTreeWidgetItem(m_ScheduleList);
  // The number column shows the row's position in the list plus one, not the table index.
  row->setText(0, QString::number(m_ScheduleList->indexOfTopLevelItem(row) + 1));
  row->setText(1, TimeText(entry.tStart));
  row->setText(2, TimeText(entry.tEnd));
}

// Sorting first keeps the rows in start order after an add or an edit.
void CScheduleRecordPage::SortAndRefill() {
  CSchRecord& recorder = context_.app.C_SchRecord;
  tavix::stream::SortSchedule(recorder.m_Schedule, recorder.m_nScheduleCount);
  m_ScheduleList->clear();
  for (DWORD i = 0; i < recorder.m_nScheduleCount && i < recorder.m_Schedule.size(); ++i)
    if (recorder.m_Schedule[i].dwUsed) AddRow(static_cast<int>(i));
}

// -1 when no row is selected.
int CScheduleRecordPage::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = m_ScheduleList->selectedItems();
  return selected.isEmpty() ? -1 : m_ScheduleList->indexOfTopLevelItem(selected.front());
}

void CScheduleRecordPage::OnAdd() {
  CSchRecord& recorder = context_.app.C_SchRecord;
  // With the flag cleared, the dialog opens at now + 5 minutes.
  recorder.m_bScheduleTimesPreset = 0;
  CTimeSettingDlg dialog(this);
  dialog.OnInitDialog(recorder.m_bScheduleTimesPreset != 0);
  // A cancelled dialog leaves the table unchanged.
  if (context_.sheet.RunModal(dialog) != QDialog::Accepted) return;
  const ScheduleResult result = tavix::stream::AddPeriod(recorder.m_Schedule, recorder.m_nScheduleCount,
                                                         {dialog.startTime(), dialog.endTime()});
  if (result != ScheduleResult::Stored) {
    context_.device.ShowText(ResultText(result));
    return;
  }
  SortAndRefill();
}

void CScheduleRecordPage::OnEdit() {
  const int row = SelectedRow();
  if (row < 0) {
    context_.device.ShowMessage(kSelectFirstText);
    return;
  }
  CSchRecord& recorder = context_.app.C_SchRecord;
  const auto& entry = recorder.m_Schedule[static_cast<std::size_t>(row)];
  CTimeSettingDlg dialog(this);
  // Seconds are dropped to the whole minute: a start of 1000 s becomes 960 s.
  dialog.m_timeStart = entry.tStart - entry.tStart % 60;
  dialog.m_timeEnd = entry.tEnd - entry.tEnd % 60;
  // The flag makes the dialog show these times. It is cleared again once the dialog closes,
  // whatever the answer.
  recorder.m_bScheduleTimesPreset = 1;
  dialog.OnInitDialog(recorder.m_bScheduleTimesPreset != 0);
  const int answer = context_.sheet.RunModal(dialog);
  recorder.m_bScheduleTimesPreset = 0;
  if (answer != QDialog::Accepted) return;
  const ScheduleResult result = tavix::stream::EditPeriod(recorder.m_Schedule, recorder.m_nScheduleCount, row,
                                                          {dialog.startTime(), dialog.endTime()});
  if (result != ScheduleResult::Stored) {
    context_.device.ShowText(ResultText(result));
    return;
  }
  SortAndRefill();
}

void CScheduleRecordPage::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) {
    context_.device.ShowMessage(kSelectFirstText);
    return;
  }
  CSchRecord& recorder = context_.app.C_SchRecord;
  // The row leaves the list and the entry leaves the table. Only the rows from `row` on need new
  // numbers.
  delete m_ScheduleList->takeTopLevelItem(row);
  tavix::stream::DeletePeriod(recorder.m_Schedule, recorder.m_nScheduleCount, row);
  for (int i = row; i < m_ScheduleList->topLevelItemCount(); ++i)
    m_ScheduleList->topLevelItem(i)->setText(0, QString::number(i + 1));
  // If `row` equals the count that DeletePeriod leaves, the last row was deleted and the first row
  // is selected. Deleting row 2 of three gives count 2 and selects row 0. With an empty list
  // topLevelItem gives null and nothing is selected.
  const int select = row == static_cast<int>(recorder.m_nScheduleCount) ? 0 : row;
  if (QTreeWidgetItem* item = m_ScheduleList->topLevelItem(select)) m_ScheduleList->setCurrentItem(item);
}

// Registers the page with an empty record type, since the periods live in the recorder.
const PageRegistration kSchedulePage{PageNumber::ScheduleRecord,
                                     MakePageParts<SchedulePageRecord, CScheduleRecordPage>()};

}  // namespace tavix::sysdlg
