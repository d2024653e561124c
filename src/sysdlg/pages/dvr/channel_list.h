#pragma once

#include <QString>

#include <functional>
#include <span>
#include <string_view>

class QAbstractButton;
class QTreeWidget;

// What the recorder pages (Device, Detection, DVR) share: one row per video channel in a report
// list, edited one row at a time.
namespace tavix::sysdlg {

// The video channels a recorder lists: 16 for K41R, 8 for K43R, 4 for K45R, else none.
int RecorderChannelCount(std::string_view productId);

// A row's number as the list shows it ("%2d" of row + 1).
QString ChannelNumberText(int row);

// A column: its header from the string table (0: "NO.") and its width.
struct ListColumn {
  unsigned stringId;
  int width;
};

// A report list with full-row, single selection and these columns, named by its id.
QTreeWidget* MakeChannelList(int id, std::span<const ListColumn> columns);

// The first selected row, or -1.
int SelectedRow(const QTreeWidget& list);

// The edit button and a double click on the list edit the first selected row. Without one, the
// button calls `noSelection`; so does the double click when `doubleClickExplains`, else it is silent.
void ConnectRowEditing(QTreeWidget& list, QAbstractButton& edit, bool doubleClickExplains,
                       std::function<void(int row)> editRow, std::function<void()> noSelection);

}  // namespace tavix::sysdlg
