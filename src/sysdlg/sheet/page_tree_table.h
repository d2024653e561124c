#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::sysdlg {

// One row of a page-description table: the page's caption, its parent's caption (empty at the top)
// and the title the frame shows for it instead of the item's text (empty: the item's text).
struct PageTreeEntry {
  std::string_view caption;
  std::string_view parentCaption;
  std::string_view frameTitle;
};

inline constexpr int kPageTreeRows = 20;
using PageTreeTable = std::array<PageTreeEntry, kPageTreeRows>;

extern const PageTreeTable DvrPageTable;
extern const PageTreeTable K47RPageTable;
extern const PageTreeTable H6NPageTable;
extern const PageTreeTable P20TPageTable;

// The table of the model (K47R; K41R, K43R, K45R; the H6N family; P20T), or null.
const PageTreeTable* PageTableOf(std::string_view productId);

// Splits the first component off a path whose components are joined by "::" ("\::" is an escaped
// separator, "\\" a backslash); the path keeps the rest.
std::string TakePathHead(std::string& path);

// One item of the filled tree: its text, the item it hangs under (-1 at the top), the page it shows
// (-1 for an item that is only a path component) and the frame title of its row.
struct PageTreeNode {
  std::string text;
  int parent;
  int page;
  std::string frameTitle;
};

// The tree for the sheet's pages (captions in page order): each page under its parent's item,
// in page order. The fill stops at the first caption the table lacks; without a table the tree is
// empty.
std::vector<PageTreeNode> FillPageTree(const PageTreeTable* table, std::span<const std::string_view> captions);

// Ctrl+Tab and Ctrl+Shift+Tab: the next or previous item in the order of the fully expanded tree,
// wrapping around; -1 for an empty tree or no current item.
int NextTreeItem(const std::vector<PageTreeNode>& nodes, int current);
int PreviousTreeItem(const std::vector<PageTreeNode>& nodes, int current);

}  // namespace tavix::sysdlg
