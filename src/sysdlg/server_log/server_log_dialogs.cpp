/*
 * Builds the server-log dialogs on one base. ServerLogListView takes a LogDialogKind and lays out
 * a list sized to its longest texts and a grid of filter boxes. Whenever a box flips a bit of its
 * mask, it rebuilds the rows with the kind's row rule. The recorder and other-model dialogs add
 * their own buttons to the row the base leaves under the boxes; only the other-model one sends
 * anything, a clear-log command. The Server Log List window stands apart with its own fixed
 * widgets.
 */
#include "sysdlg/server_log/server_log_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QFontMetrics>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/message_box_service.h"
#include "net/cgi_command_table.h"
#include "sysdlg/sheet/device_link.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/sheet/page_contract.h"
#include "sysdlg/controls/page_widgets.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kClearQuestion = 4117;
constexpr BYTE kClearLogCommand = 32;
// A cell's text margins on both sides, with room to spare for the header's.
constexpr int kLogCellPadding = 16;

// Both kinds lay their shown boxes five to a row; only the recorder kind adds the channel column.
const LogDialogKind kDvrKind{"CDvrServerLogDlg", kDvrLogFilters, kDvrLogMask, &DvrLogRows, true, 5};
const LogDialogKind kServerKind{"CServerLogDlg", kServerLogFilters, kServerLogMask, &ServerLogRows, false, 5};

// The cells carry device bytes (a user name inside the event text): shown by the device-text rule.
QString CellText(const std::string& text) { return ShowDeviceText(text); }

}  // namespace

// XOR flips one bit: with mask 0x1CFFF, bit 0x1 gives 0x1CFFE and a second click gives 0x1CFFF
// back.
std::uint32_t ToggleLogFilter(std::uint32_t mask, std::uint32_t bit) { return mask ^ bit; }

ServerLogListView::ServerLogListView(const LogDialogKind& kind, std::vector<tavix::net::ServerLogRecord> records,
                                     QWidget* parent)
    : QDialog(parent), kind_(kind), records_(std::move(records)), mask_(kind.mask) {
  setObjectName(kind.objectName);
  setWindowTitle("Server Log");
  auto* column = new QVBoxLayout(this);
  list_ = Named(new QTreeWidget, 1435);
  list_->setRootIsDecorated(false);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at a time in the recorder log, any number of rows in the other.
  list_->setSelectionMode(kind.channelColumn ? QAbstractItemView::SingleSelection
                                             : QAbstractItemView::ExtendedSelection);
  QStringList headers{"NO.", StringText(8570), StringText(8571)};
  if (kind.channelColumn) headers << StringText(8572);
  list_->setHeaderLabels(headers);
  // Each column as wide as the longest text it can hold: EVENT a log-out with a whole 16-character
  // user name of the widest letters; the list as wide as its columns.
  const QFontMetrics metrics = list_->fontMetrics();
  // The samples follow the header order, so index c matches column c; the fourth is read only when
  // the channel column exists.
  const QString longest[] = {QStringLiteral("999"), QStringLiteral("REMOTE LOGOUT ( %1 )").arg(QString(16, QLatin1Char('W'))),
                             QStringLiteral("00-00-00 00:00:00"), QStringLiteral("99")};
  int total = 0;
  for (int c = 0; c < headers.size(); ++c) {
    const int width = std::max(metrics.horizontalAdvance(longest[c]), metrics.horizontalAdvance(headers[c])) + kLogCellPadding;
    list_->setColumnWidth(c, width);
    list_->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    total += width;
  }
  list_->header()->setStretchLastSection(true);
  // The minimum width adds the frame on both sides and a vertical scroll bar's width to the
  // columns' sum.
  list_->setMinimumWidth(total + 2 * list_->frameWidth() + list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  column->addWidget(list_, 1);

  auto* boxes = new QGridLayout;
  boxes->setHorizontalSpacing(12);
  boxes->setVerticalSpacing(2);
  int place = 0;
  for (const LogFilter& filter : kind.filters) {
    auto* box = Named(new QCheckBox(filter.caption), filter.id);
    // Every box starts checked, matching the kind's first mask, which holds the bit of each box.
    box->setChecked(true);
    connect(box, &QCheckBox::clicked, this, [this, bit = filter.bit] {
      mask_ = ToggleLogFilter(mask_, bit);
      FillEventList();
    });
    // A hidden box is still created and connected but kept out of the grid. setParent gives it an
    // owner so it is destroyed with the dialog, and its bit stays in the mask because it cannot be
    // clicked.
    if (!filter.shown) {
      box->setParent(this);
      box->hide();
      continue;
    }
    // Only shown boxes advance place, so the grid has no gaps: with five columns the fourteen
    // recorder boxes fill two rows and four places of a third.
    boxes->addWidget(box, place / kind.filterColumns, place % kind.filterColumns);
    ++place;
  }
  column->addLayout(boxes);
  buttons_ = new QHBoxLayout;
  buttons_->addStretch(1);
  column->addLayout(buttons_);
  FillEventList();
}

void ServerLogListView::FillEventList() {
  // Each change of mask rebuilds the whole list, so row numbers restart from 1 over the rows still
  // shown.
  list_->clear();
  for (const LogRow& row : kind_.rows(records_, mask_)) {
    QStringList cells{CellText(row.number), CellText(row.event), CellText(row.time)};
    if (kind_.channelColumn) cells << CellText(row.channel);
    auto* item = new QTreeWidgetItem(list_, cells);
    for (int c = 0; c < cells.size(); ++c) item->setTextAlignment(c, Qt::AlignCenter);
  }
}

CDvrServerLogDlg::CDvrServerLogDlg(std::vector<tavix::net::ServerLogRecord> records, QWidget* parent)
    : ServerLogListView(kDvrKind, std::move(records), parent) {
  // At least 600 wide, or wider when the columns' minimum needs it.
  resize(std::max(600, minimumSizeHint().width()), 400);
  auto* ok = Named(new QPushButton("OK"), 1);
  ok->setDefault(true);
  buttonRow()->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

CServerLogDlg::CServerLogDlg(std::vector<tavix::net::ServerLogRecord> records, SheetDevice& device, QWidget* parent)
    : ServerLogListView(kServerKind, std::move(records), parent), device_(device) {
  resize(std::max(560, minimumSizeHint().width()), 400);
  auto* clear = Named(new QPushButton("CLEAR SERVER LOG"), 1068);
  auto* exit = Named(new QPushButton("EXIT"), 1069);
  buttonRow()->insertWidget(0, clear);
  buttonRow()->addWidget(exit);
  connect(clear, &QPushButton::clicked, this, &CServerLogDlg::OnClearServerLog);
  // EXIT closes with result 0, while OK in the recorder dialog accepts.
  connect(exit, &QPushButton::clicked, this, [this] { done(0); });
}

void CServerLogDlg::OnClearServerLog() {
  if (!tavix::gui::askYesNo(this, StringText(kClearQuestion))) return;
  // A failure leaves the dialog as it was; the user may try again.
  if (device_.SendRequest(kClearLogCommand, SessionQuery(kClearLogCommand))) done(0);
}

CServerLogListDlg::CServerLogListDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("CServerLogListDlg");
  setWindowTitle("Server Log List");
  resize(450, 245);
  auto* column = new QVBoxLayout(this);
  auto* list = Named(new QTreeWidget, 1093);
  list->setRootIsDecorated(false);
  column->addWidget(list, 1);
  auto* row = new QHBoxLayout;
  const std::pair<int, const char*> boxes[] = {{1456, "System"}, {1457, "Network"}, {1458, "User"}, {1459, "Error"}};
  for (const auto& [id, caption] : boxes) row->addWidget(Named(new QCheckBox(caption), id));
  row->addStretch(1);
  auto* ok = Named(new QPushButton("OK"), 1);
  auto* clearAll = Named(new QPushButton("CLEAR ALL"), 2);
  row->addWidget(ok);
  row->addWidget(clearAll);
  column->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// "CLEAR ALL", Escape and the close box all end here, and the window stays.
void CServerLogListDlg::reject() {}

}  // namespace tavix::sysdlg
