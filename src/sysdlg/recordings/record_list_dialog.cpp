/*
 * Lists the recordings from a search, lets the event boxes filter them, and hands a chosen one to
 * the Network Backup page. Each row stores the position of its recording in records_, so filtering
 * can renumber rows without losing which recording a row shows. Picking writes
 * g_PendingBackupRequest, calls the show-page callback and closes; the page's activate later takes
 * the request over.
 */
#include "sysdlg/recordings/record_list_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/message_box_service.h"
#include "sysdlg/recordings/pending_backup_request.h"

namespace tavix::sysdlg {
namespace {

// String-table id of the hint shown when Download is pressed with no row selected.
constexpr unsigned kSelectItemText = 4050;
// Item data role under which each row keeps its index into records_.
constexpr int kRecordRole = Qt::UserRole + 1;

QCheckBox* AddBox(QVBoxLayout& column, const char* text, int id) {
  auto* box = new QCheckBox(QString::fromLatin1(text));
  box->setObjectName(QString::number(id));
  column.addWidget(box);
  return box;
}

}  // namespace

CRecordListDlg::CRecordListDlg(QWidget* parent, const std::vector<tavix::net::SearchListRecord>& records,
                               const QString& caption, BYTE hddIndex, BYTE listType,
                               std::function<void()> showBackupPage)
    : QDialog(parent), records_(records), hddIndex_(hddIndex), showBackupPage_(std::move(showBackupPage)) {
  setObjectName("335");
  setWindowTitle(caption);
  auto* layout = new QHBoxLayout(this);
  list_ = new QTreeWidget;
  list_->setObjectName("1458");
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setHeaderLabels({"NO.", "EVENT", "CHANNEL", "TIME"});
  const int widths[] = {40, 100, 120, 250};
  for (int i = 0; i < 4; ++i) {
    list_->setColumnWidth(i, widths[i]);
    list_->headerItem()->setTextAlignment(i, i == 0 ? Qt::AlignLeft : Qt::AlignCenter);
  }
  // Room for every column at its width, so the time is never cut.
  list_->setMinimumSize(40 + 100 + 120 + 250 + 24, 300);
  layout->addWidget(list_, 1);

  auto* column = new QVBoxLayout;
  manual_ = AddBox(*column, "MANUAL", 1460);
  system_ = AddBox(*column, "SYSTEM", 1456);
  alarm_ = AddBox(*column, "ALARM", 1462);
  motion_ = AddBox(*column, "MOTION", 1463);
  QCheckBox* timer = AddBox(*column, "TIMER", 1464);
  // The timer box is hidden and is bound to no filter.
  timer->hide();
  column->addStretch(1);
  auto* download = new QPushButton("Download");
  download->setObjectName("1068");
  auto* exit = new QPushButton("Exit");
  exit->setObjectName("1");
  exit->setDefault(true);
  column->addWidget(download);
  column->addWidget(exit);
  layout->addLayout(column);

  // Every recording on opening, unfiltered; the boxes then show the list type's filters.
  for (std::size_t i = 0; i < records_.size(); ++i) AddRow(i, static_cast<int>(i) + 1);
  // The list type decides which filters start on and which of their boxes are disabled.
  const auto start = tavix::net::FiltersForListType(listType);
  filters_ = start.on;
  const std::pair<QCheckBox*, bool tavix::net::RecordFilters::*> boxes[] = {
      {alarm_, &tavix::net::RecordFilters::alarm},
      {manual_, &tavix::net::RecordFilters::manual},
      {motion_, &tavix::net::RecordFilters::motion},
      {system_, &tavix::net::RecordFilters::system}};
  for (const auto& [box, bound] : boxes) {
    // Clang 14 cannot capture a structured binding in a lambda.
    const auto member = bound;
    box->setChecked(filters_.*member);
    box->setEnabled(!(start.disabled.*member));
    // Each box flips its own filter member, then the list is rebuilt.
    connect(box, &QCheckBox::clicked, this, [this, member] { OnFilter(member); });
  }
  connect(download, &QPushButton::clicked, this, [this] { Pick(true); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Pick(false); });
  // Exit closes without picking, leaving any pending request untouched.
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

// number is the row number shown; index goes into the item's data for Pick.
void CRecordListDlg::AddRow(std::size_t index, int number) {
  const auto cells = tavix::net::RecordCellsOf(records_[index], number);
  auto* row = new QTreeWidgetItem(list_, {QString::fromStdString(cells.number), QString::fromStdString(cells.event),
                                          QString::fromStdString(cells.channel), QString::fromStdString(cells.time)});
  for (int i = 1; i < 4; ++i) row->setTextAlignment(i, Qt::AlignCenter);
  row->setData(0, kRecordRole, static_cast<qulonglong>(index));
}

// Rebuilds the list from the visible recordings only, numbering the rows from 1 again.
void CRecordListDlg::FillList() {
  list_->clear();
  int number = 0;
  for (std::size_t index : tavix::net::VisibleRecords(records_, filters_)) AddRow(index, ++number);
}

// All four boxes are set from filters_ again after the rebuild.
void CRecordListDlg::OnFilter(bool tavix::net::RecordFilters::*member) {
  filters_.*member = !(filters_.*member);
  FillList();
  alarm_->setChecked(filters_.alarm);
  manual_->setChecked(filters_.manual);
  motion_->setChecked(filters_.motion);
  system_->setChecked(filters_.system);
}

void CRecordListDlg::Pick(bool fromButton) {
  const auto selected = list_->selectedItems();
  // A double-click with nothing selected is ignored quietly; only Download shows the hint.
  if (selected.isEmpty()) {
    if (fromButton) tavix::gui::showMessageBoxId(this, kSelectItemText);
    return;
  }
  // The recording the row shows, not the one at the row's position in the download.
  const auto index = static_cast<std::size_t>(selected.front()->data(0, kRecordRole).toULongLong());
  const auto pick = tavix::net::PickRecording(records_[index], hddIndex_);
  // Setting bValid to 1 is what makes the page's activate take the request over.
  g_PendingBackupRequest = {1,         pick.kind,   pick.year,   pick.month,    pick.day,
                            pick.hour, pick.minute, pick.second, pick.hddIndex, pick.channel};
  if (showBackupPage_) showBackupPage_();
  // Closes with 0 whether or not a page callback was given.
  done(0);
}

}  // namespace tavix::sysdlg
