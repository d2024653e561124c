#include "mainwnd/status_line_spans.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "skin/layout_table.h"

using tavix::mainwnd::StatusLineSpansOf;
using tavix::skin::kLayoutRowCount;
using tavix::skin::LAYOUT_ONLINE_ICON_RECT;
using tavix::skin::LAYOUT_STATUS_RECT;


namespace {

// In every layout the texts keep to the bar, apart from each other and left of the
// icons, and the longest status the re-login shows is elided into its span.
TEST(StatusLineSpans, TextsNeverOverlapEachOtherOrTheIconsInAnyLayout) {
  QFont font("Arial");
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  const QString longest = "Login process is failed,wait a moment !!";
  for (std::size_t i = 0; i < kLayoutRowCount; ++i) {
    const auto& row = LayoutTable[i];
    const int icons = std::min<int>(row[LAYOUT_STATUS_RECT + 2], row[LAYOUT_ONLINE_ICON_RECT] - 34);
    for (const bool withInfo : {false, true}) {
      const auto s = StatusLineSpansOf(row, withInfo);
      SCOPED_TRACE(testing::Message() << "layout " << i << (withInfo ? " with info" : ""));
      EXPECT_GE(s.statusLeft, row[LAYOUT_STATUS_RECT]);
      EXPECT_LE(s.statusLeft, s.statusRight);
      EXPECT_LE(s.statusRight, icons);
      if (withInfo) {
        EXPECT_LT(s.statusRight, s.infoLeft);
        EXPECT_LE(s.infoLeft, s.infoRight);
        EXPECT_LE(s.infoRight, icons);
      }
      const QString shown = metrics.elidedText(longest, Qt::ElideRight, s.statusRight - s.statusLeft);
      EXPECT_LE(metrics.horizontalAdvance(shown), s.statusRight - s.statusLeft);
    }
  }
}

}  // namespace
