#include "sysdlg/pages/general/online_user_page.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "net/device_model.h"
#include "sections/section_id.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/pages/general/online_user_rows.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/section_set.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kFetchFailedText = 4029;
// A cell's text margins, and a header section's: the style's own margins and a pixel to spare, so
// the name keeps as much of the list's width as it can.
constexpr int kCellPadding = 8;
constexpr int kHeaderPadding = 10;
// The name column never gets less than this many average letters, the length of the names users give.
constexpr int kNameLetters = 12;

OnlineListKind KindOf(const PageContext& context) {
  OnlineListKind kind;
  kind.family = context.sections.device().family;
  kind.pal = context.app.b_VideoSystem != 0;
  kind.p20t = IsP20TModel() != 0;
  kind.wide = kind.family == tavix::sections::kFamilyDvr && IsMultiChannel() != 0;
  return kind;
}

}  // namespace

COnlineUserPage::COnlineUserPage(PageRecord&, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::OnlineUser).templateId));
  auto* column = new QVBoxLayout(this);
  Compact(column);
  column->addWidget(new QLabel("Online user information :"));
  list_ = Named(new QTreeWidget, 1349);
  list_->setRootIsDecorated(false);
  column->addWidget(list_, 1);
  list_->viewport()->installEventFilter(this);
  auto* refresh = Named(new QPushButton("Info \nRefresh"), 1311);
  column->addWidget(refresh, 0, Qt::AlignRight);
  connect(refresh, &QPushButton::clicked, this, &COnlineUserPage::OnInfoRefresh);
}

void COnlineUserPage::load() {
  const bool wide = KindOf(context_).wide;
  QStringList headers{StringText(2100), StringText(2101), StringText(2102), StringText(2111), StringText(2112)};
  if (wide) headers << StringText(8572);
  list_->setHeaderLabels(headers);
  list_->header()->setStretchLastSection(false);
  fillRows();
}

void COnlineUserPage::fillRows() {
  list_->clear();
  for (const OnlineUserRow& row : OnlineUserRows(context_.sections, KindOf(context_))) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, ShowDeviceText(row[0]));
    item->setToolTip(0, item->text(0));
    for (int column = 1; column < list_->columnCount(); ++column)
      item->setText(column, QString::fromStdString(row[static_cast<std::size_t>(column)]));
    list_->addTopLevelItem(item);
  }
  sizeColumns();
}

void COnlineUserPage::sizeColumns() {
  // Every column but the name is as wide as its header and the texts it shows; the name takes the
  // rest, but never less than an ordinary name needs: the list then scrolls sideways instead. A
  // longer name ends in "…" with the whole name as its tip.
  const QFontMetrics cells = list_->fontMetrics();
  const QFontMetrics header = list_->header()->fontMetrics();
  for (int column = 1; column < list_->columnCount(); ++column) {
    int widest = header.horizontalAdvance(list_->headerItem()->text(column)) + kHeaderPadding;
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
      widest = std::max(widest, cells.horizontalAdvance(list_->topLevelItem(row)->text(column)) + kCellPadding);
    list_->header()->setSectionResizeMode(column, QHeaderView::Fixed);
    list_->setColumnWidth(column, widest);
  }
  list_->header()->setSectionResizeMode(0, QHeaderView::Fixed);
  sizeNameColumn();
}

void COnlineUserPage::sizeNameColumn() {
  int taken = 0;
  for (int column = 1; column < list_->columnCount(); ++column) taken += list_->columnWidth(column);
  const int least = list_->fontMetrics().averageCharWidth() * kNameLetters + kCellPadding;
  list_->setColumnWidth(0, std::max(least, list_->viewport()->width() - taken));
}

bool COnlineUserPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::Resize) sizeNameColumn();
  return ConfigPage::eventFilter(watched, event);
}

void COnlineUserPage::OnInfoRefresh() {
  if (!context_.device.FetchSection(tavix::sections::SectionId::Online)) {
    context_.device.ShowMessage(kFetchFailedText);
    return;
  }
  fillRows();
}

const PageRegistration kOnlineUserPage{PageNumber::OnlineUser, MakePageParts<PageRecord, COnlineUserPage>()};

}  // namespace tavix::sysdlg
