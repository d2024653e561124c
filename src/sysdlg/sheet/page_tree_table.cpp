/*
 * Builds the sheet's navigation tree from per-model page-description tables. PageTableOf picks a
 * table by product id. FillPageTree takes the sheet's page captions in order, finds each caption's
 * row and its parent's item, and inserts the caption as a "::" path split by TakePathHead. Items
 * live in a flat vector linked by parent index, in insertion order. NextTreeItem and
 * PreviousTreeItem flatten that vector depth-first for cycling.
 */
#include "sysdlg/sheet/page_tree_table.h"

#include "net/device_model.h"

namespace tavix::sysdlg {
namespace {

// Rows 11 and 12 are "Date" and "Record Setting", and the swap puts the latter first. Clearing the
// frame titles makes the frame show the item text instead.
constexpr PageTreeTable MakeTable(bool frameTitles, bool recordSettingBeforeDate) {
  PageTreeTable rows{{
      {"Network", "", ""},
      {"DDNS", "Network", ""},
      {"Mail", "Network", ""},
      {"FTP", "Network", ""},
      {"Server Time Config", "Network", ""},
      {"DVR", "", "DVR-CAMERA"},
      {"Device", "DVR", "DVR-Device"},
      {"Detection", "DVR", "DVR-Detection"},
      {"Network Backup", "DVR", "DVR-Network Backup"},
      {"Search List", "DVR", "DVR-Search List"},
      {"Timer Record", "DVR", "DVR-Timer Record"},
      {"Date", "DVR", "DVR-Date"},
      {"Record Setting", "DVR", "DVR-Record"},
      {"Alarm", "", ""},
      {"Alarm List", "Alarm", ""},
      {"General", "", ""},
      {"Account", "General", ""},
      {"Peripheral", "General", ""},
      {"Online User Info", "General", ""},
      {"File Path", "General", ""},
  }};
  if (!frameTitles)
    for (auto& row : rows) row.frameTitle = {};
  if (recordSettingBeforeDate) std::swap(rows[11], rows[12]);
  return rows;
}

// Returns the first child of `parent` whose text matches exactly, found by linear search, or -1 if
// there is none; because a match is always reused, duplicates under one parent are never made.
int ChildNamed(const std::vector<PageTreeNode>& nodes, int parent, std::string_view text) {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].parent == parent && nodes[i].text == text) return static_cast<int>(i);
  return -1;
}

// The item for the path below `parent`, made where missing.
int InsertPageTreeItem(std::vector<PageTreeNode>& nodes, std::string path, int parent) {
  std::string head = TakePathHead(path);
  int item = ChildNamed(nodes, parent, head);
  if (item < 0) {
    nodes.push_back({head, parent, -1, {}});
    item = static_cast<int>(nodes.size()) - 1;
  }
  // Each component reuses an existing child: "A::B" followed by "A::C" gives one "A" item with two
  // children.
  return path.empty() ? item : InsertPageTreeItem(nodes, std::move(path), item);
}

}  // namespace

constinit const PageTreeTable DvrPageTable = MakeTable(true, false);
constinit const PageTreeTable K47RPageTable = MakeTable(false, false);
constinit const PageTreeTable H6NPageTable = MakeTable(false, false);
constinit const PageTreeTable P20TPageTable = MakeTable(false, true);

const PageTreeTable* PageTableOf(std::string_view productId) {
  if (productId == "K47R") return &K47RPageTable;
  // K47R is tested before the other ids. Anything unmatched gives null, which FillPageTree turns
  // into an empty tree.
  if (productId == "K41R" || productId == "K43R" || productId == "K45R") return &DvrPageTable;
  if (IsH6NFamily(productId)) return &H6NPageTable;
  if (IsP20TModel(productId)) return &P20TPageTable;
  return nullptr;
}

std::string TakePathHead(std::string& path) {
  std::size_t from = 0;
  for (;;) {
    std::size_t k = path.find("::", from);
    if (k == std::string::npos) {
      std::string head = std::move(path);
      path.clear();
      return head;
    }
    std::size_t slashes = 0;
    while (slashes < k && path[k - 1 - slashes] == '\\') ++slashes;
    // An odd run of backslashes escapes the separator, so the search resumes one character on. An
    // even run is made of escaped backslashes, and the separator stands.
    if (k > 0 && slashes % 2 == 1) {
      from = k + 1;
      continue;
    }
    std::string head;
    std::string_view raw(path.data(), k);
    // "\::" gives "::", then "\\" gives "\".
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw.substr(i, 3) == "\\::") {
        head += "::";
        i += 2;
      } else {
        head += raw[i];
      }
    }
    std::string unescaped;
    for (std::size_t i = 0; i < head.size(); ++i) {
      unescaped += head[i];
      if (head[i] == '\\' && i + 1 < head.size() && head[i + 1] == '\\') ++i;
    }
    // For a\::b::c the first "::" is skipped as escaped, the head becomes a::b, and the path keeps
    // c.
    path.erase(0, k + 2);
    return unescaped;
  }
}

std::vector<PageTreeNode> FillPageTree(const PageTreeTable* table, std::span<const std::string_view> captions) {
  std::vector<PageTreeNode> nodes;
  if (!table) return nodes;
  std::array<int, kPageTreeRows> itemOfRow;
  itemOfRow.fill(-1);
  for (std::size_t page = 0; page < captions.size(); ++page) {
    int row = -1;
    for (int r = 0; r < kPageTreeRows; ++r)
      if ((*table)[r].caption == captions[page]) {
        row = r;
        break;
      }
    // This stops rather than skips, so every page after an unknown caption is left out of the
    // tree.
    if (row < 0) break;
    int parent = -1;
    if (!(*table)[row].parentCaption.empty())
      for (int r = 0; r < kPageTreeRows; ++r)
        if ((*table)[r].caption == (*table)[row].parentCaption) parent = itemOfRow[r];
    int item = InsertPageTreeItem(nodes, std::string(captions[page]), parent);
    // A caption used by two pages under one parent resolves to the same item, which keeps the
    // later page index.
    itemOfRow[row] = item;
    nodes[item].page = static_cast<int>(page);
    nodes[item].frameTitle = std::string((*table)[row].frameTitle);
  }
  return nodes;
}

namespace {

// The items in display order of the fully expanded tree.
void Walk(const std::vector<PageTreeNode>& nodes, int parent, std::vector<int>& order) {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].parent == parent) {
      order.push_back(static_cast<int>(i));
      Walk(nodes, static_cast<int>(i), order);
    }
}

int Step(const std::vector<PageTreeNode>& nodes, int current, int by) {
  std::vector<int> order;
  Walk(nodes, -1, order);
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == current) {
      const int n = static_cast<int>(order.size());
      // Adding n before the modulo keeps the index non-negative: from the first of five items, by
      // = -1 gives (0 - 1 + 5) % 5 = 4, the last.
      return order[static_cast<std::size_t>((static_cast<int>(i) + by + n) % n)];
    }
  return -1;
}

}  // namespace

int NextTreeItem(const std::vector<PageTreeNode>& nodes, int current) { return Step(nodes, current, 1); }

int PreviousTreeItem(const std::vector<PageTreeNode>& nodes, int current) { return Step(nodes, current, -1); }

}  // namespace tavix::sysdlg
