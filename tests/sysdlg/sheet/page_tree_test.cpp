/*
 * Tests for how the sheet's page tree is built for each product family. The family's page list
 * becomes a list of captions, FillPageTree matches those captions against the family's page table
 * to build a list of nodes, each holding its parent's index, and Render turns that list back into
 * one string so a whole tree can be compared at once. Other tests check the page index and frame
 * title each node carries, where the fill stops, how TakePathHead splits and unescapes a path, and
 * how NextTreeItem and PreviousTreeItem step and wrap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysdlg/sheet/family_pages.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/page_tree_table.h"

using namespace tavix::sysdlg;

namespace {

// Keeps the order of `pages`, because FillPageTree matches the captions against the table in that
// order.
std::vector<std::string_view> CaptionsOf(const std::vector<PageNumber>& pages) {
  std::vector<std::string_view> captions;
  for (PageNumber page : pages) captions.push_back(RowOf(page).caption);
  return captions;
}

// "A(B,C) D" for the items in display order.
std::string Render(const std::vector<PageTreeNode>& nodes, int parent = -1) {
  std::string text;
  // Each call scans the whole list for the children of `parent`, so siblings come out in node
  // order. Example: Network(-1), DDNS(0), DVR(-1) renders as "Network(DDNS) DVR".
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].parent != parent) continue;
    // Top-level siblings are separated by a space and children by a comma.
    if (!text.empty()) text += parent < 0 ? " " : ",";
    text += nodes[i].text;
    const std::string children = Render(nodes, static_cast<int>(i));
    if (!children.empty()) text += "(" + children + ")";
  }
  return text;
}

// For a product with no pages, such as X99Z in the cases below, the captions are empty and the
// expected tree is "".
std::vector<PageTreeNode> TreeOf(std::string_view productId, bool linkedAlarmRecorder = false) {
  const auto pages = SheetPagesOf(productId, linkedAlarmRecorder);
  const auto captions = CaptionsOf(pages);
  return FillPageTree(PageTableOf(productId), captions);
}

// Returns the first node whose text matches, or -1 when no node matches.
int NodeNamed(const std::vector<PageTreeNode>& nodes, std::string_view text) {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].text == text) return static_cast<int>(i);
  return -1;
}

struct TreeFamilyCase {
  std::string_view productId;
  bool linked;
  std::size_t pages;
  std::string_view tree;
};
// Each page count equals the number of captions in its tree. For K41R that is 4 under Network, 8
// with DVR, 1 for Alarm and 4 with General, which makes 17.
constexpr TreeFamilyCase kTreeFamilies[] = {
    {"K41R", false, 17,
     "Network(DDNS,Mail,FTP) DVR(Device,Detection,Network Backup,Search List,Timer Record,Date,Record Setting) "
     "Alarm General(Account,Online User Info,File Path)"},
    {"K43R", true, 18,
     "Network(DDNS,Mail,FTP) DVR(Device,Detection,Network Backup,Search List,Timer Record,Date,Record Setting) "
     "Alarm(Alarm List) General(Account,Online User Info,File Path)"},
    {"K47R", false, 12,
     "Network(DDNS,Mail,FTP,Server Time Config) Alarm(Alarm List) General(Account,Peripheral,Online User Info,File Path)"},
    {"P20T", false, 11,
     "Network(DDNS,Mail,FTP,Server Time Config) Alarm(Alarm List) General(Account,Online User Info,File Path)"},
    {"H61N", false, 8, "Network(Mail,FTP) Alarm General(Account,Online User Info,File Path)"},
    {"H65N", true, 8, "Network(Mail,FTP) Alarm General(Account,Online User Info,File Path)"},
    {"X99Z", true, 0, ""},
};

TEST(PageTree, EachFamilyGetsItsPagesUnderTheirGroups) {
  for (const auto& c : kTreeFamilies) {
    EXPECT_EQ(SheetPagesOf(c.productId, c.linked).size(), c.pages) << c.productId;
    EXPECT_EQ(Render(TreeOf(c.productId, c.linked)), c.tree) << c.productId;
  }
}

TEST(PageTree, ItemsCarryTheirPageIndexAndTheRecordersFrameTitles) {
  const auto nodes = TreeOf("K41R");
  const auto pages = SheetPagesOf("K41R", false);
  // `node.page` indexes the family's page list, so the caption of that page must be the node's own
  // text.
  for (const auto& node : nodes) EXPECT_EQ(RowOf(pages[static_cast<std::size_t>(node.page)]).caption, node.text);
  struct Title {
    std::string_view item, frame;
  };
  constexpr Title kTitles[] = {{"DVR", "DVR-CAMERA"}, {"Record Setting", "DVR-Record"}, {"Alarm", ""}, {"FTP", ""}};
  // Only some K41R items get a frame title: DVR and Record Setting do, while Alarm and FTP stay
  // empty. Every K47R node stays empty.
  for (const auto& t : kTitles) EXPECT_EQ(nodes[static_cast<std::size_t>(NodeNamed(nodes, t.item))].frameTitle, t.frame);
  for (const auto& node : TreeOf("K47R")) EXPECT_EQ(node.frameTitle, "") << node.text;
}

TEST(PageTree, OnlyTheP20TTableSwapsDateAndRecordSetting) {
  EXPECT_EQ(P20TPageTable[11].caption, "Record Setting");
  EXPECT_EQ(P20TPageTable[12].caption, "Date");
  // These tables keep Date at entry 11 and Record Setting at entry 12, the reverse of the P20T
  // table.
  for (const PageTreeTable* table : {&DvrPageTable, &K47RPageTable, &H6NPageTable}) {
    EXPECT_EQ((*table)[11].caption, "Date");
    EXPECT_EQ((*table)[12].caption, "Record Setting");
  }
}

TEST(PageTree, TheFillStopsAtTheFirstUnknownCaption) {
  const std::string_view captions[] = {"Network", "DDNS", "Settings", "FTP"};
  // The K47R table has no "Settings", so the fill stops there, and FTP is dropped even though the
  // table knows it. A null table gives no nodes at all.
  EXPECT_EQ(Render(FillPageTree(&K47RPageTable, captions)), "Network(DDNS)");
  EXPECT_TRUE(FillPageTree(nullptr, captions).empty());
}

TEST(PageTree, TakePathHeadSplitsAtTheFirstUnescapedSeparator) {
  struct Case {
    std::string_view path, head, rest;
  };
  // A separator is the first "::" without a backslash before it. An escaped "\::" stays in the
  // head as "::", and "\\" becomes a single backslash that does not escape the separator after it.
  // The rest is left raw, keeping its own separators, and TakePathHead changes `path` in place.
  constexpr Case kCases[] = {
      {"Network", "Network", ""},
      {"General::Account", "General", "Account"},
      {"a::b::c", "a", "b::c"},
      {"a\\::b::c", "a::b", "c"},
      {"a\\\\::b", "a\\", "b"},
      {"", "", ""},
  };
  for (const auto& c : kCases) {
    std::string path(c.path);
    EXPECT_EQ(TakePathHead(path), c.head) << c.path;
    EXPECT_EQ(path, c.rest) << c.path;
  }
}

TEST(PageTree, CtrlTabStepsInDisplayOrderAndWraps) {
  struct Case {
    std::string_view productId, from, next, previous;
  };
  // Stepping follows the render order, parent before children, and wraps at both ends: File Path
  // goes forward to Network, and Network goes back to File Path. DVR's previous item is FTP, the
  // last child of the group before it.
  constexpr Case kCases[] = {
      {"K41R", "File Path", "Network", "Online User Info"},
      {"K41R", "Network", "DDNS", "File Path"},
      {"K41R", "DVR", "Device", "FTP"},
      {"K47R", "Server Time Config", "Alarm", "FTP"},
      {"H61N", "Alarm", "General", "FTP"},
  };
  for (const auto& c : kCases) {
    const auto nodes = TreeOf(c.productId);
    const int from = NodeNamed(nodes, c.from);
    EXPECT_EQ(nodes[static_cast<std::size_t>(NextTreeItem(nodes, from))].text, c.next) << c.productId << c.from;
    EXPECT_EQ(nodes[static_cast<std::size_t>(PreviousTreeItem(nodes, from))].text, c.previous)
        << c.productId << c.from;
  }
  // An empty node list gives -1.
  EXPECT_EQ(NextTreeItem({}, 0), -1);
}

}  // namespace
