/*
 * Shared pieces for recorder channel lists. They give the channel count per product and the padded
 * number text, and set up a flat, single-select tree widget with fixed column widths. They also
 * wire the Edit button and double clicks to a row editor. The double-click watch sits on the
 * viewport, so clicks on the list's empty part reach it too.
 */
#include "sysdlg/pages/dvr/channel_list.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>

#include "sysdlg/controls/page_widgets.h"

namespace tavix::sysdlg {
namespace {

// Sees every double click on the list, on a row or on its empty part; the press before it has
// already selected the row under the pointer.
class DoubleClickWatch : public QObject {
 public:
  DoubleClickWatch(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false lets the list handle the double click as usual.
    if (event->type() == QEvent::MouseButtonDblClick) action_();
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

int RecorderChannelCount(std::string_view productId) {
  // Any other product gives 0 rows.
  if (productId == "K41R") return 16;
  if (productId == "K43R") return 8;
  if (productId == "K45R") return 4;
  return 0;
}

// Pads to two places: 1 gives " 1" and 12 gives "12".
QString ChannelNumberText(int row) { return QString::asprintf("%2d", row + 1); }

QTreeWidget* MakeChannelList(int id, std::span<const ListColumn> columns) {
  auto* list = Named(new QTreeWidget, id);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  QStringList headers;
  // A string id of 0 gives the literal "NO." header.
  for (const ListColumn& column : columns) headers << (column.stringId ? StringText(column.stringId) : QString("NO."));
  list->setHeaderLabels(headers);
  // Columns keep the widths given and cannot be stretched or moved.
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) list->setColumnWidth(i, columns[i].width);
  return list;
}

int SelectedRow(const QTreeWidget& list) {
  const QList<QTreeWidgetItem*> selected = list.selectedItems();
  if (selected.isEmpty()) return -1;
  // Starts from the item count and keeps the lowest selected index. The result is -1 only when
  // nothing is selected.
  int first = list.topLevelItemCount();
  for (QTreeWidgetItem* item : selected) first = std::min(first, list.indexOfTopLevelItem(item));
  return first;
}

void ConnectRowEditing(QTreeWidget& list, QAbstractButton& edit, bool doubleClickExplains,
                       std::function<void(int row)> editRow, std::function<void()> noSelection) {
  // explain decides whether an empty selection calls noSelection. The button always explains, and
  // a double click explains only when doubleClickExplains is set.
  auto run = [&list, editRow, noSelection](bool explain) {
    const int row = SelectedRow(list);
    if (row >= 0)
      editRow(row);
    else if (explain)
      noSelection();
  };
  // With the list as context object, the connection ends when the list is destroyed.
  QObject::connect(&edit, &QAbstractButton::clicked, &list, [run] { run(true); });
  // The watch is parented to the list and is destroyed with it.
  list.viewport()->installEventFilter(new DoubleClickWatch(&list, [run, doubleClickExplains] {
    run(doubleClickExplains);
  }));
}

}  // namespace tavix::sysdlg
