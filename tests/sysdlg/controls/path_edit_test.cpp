/*
 * Checks that a long path is shortened for display by cutting folders in the middle with an
 * ellipsis while the file name at its end stays whole. It also checks that the path edit shows
 * that shortened form yet keeps the full path as its text and tooltip.
 */
#include "sysdlg/controls/path_edit.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using tavix::sysdlg::ElidePath;
using tavix::sysdlg::PathEdit;

namespace {

// The single-character horizontal ellipsis marks where the middle was cut.
const QString kEllipsis(QChar(0x2026));

TEST(ElidePath, KeepsTheFileNameAndCutsTheFoldersInTheMiddle) {
  const QFont font;
  const QFontMetrics metrics(font);
  const QString longName = "a-sound-file-with-a-name-far-longer-than-any-box-could-show-whole.wav";
  struct Case {
    QString path;
    int width;  // in average letters
    QString start, end;  // what the shown text begins and ends with; empty start: shown whole
  };
  const Case cases[] = {
      {"/home/me/alarm.wav", 40, "", ""},
      {"/home/operator/recordings/site-one/sounds/alarm.wav", 30, "/ho", "/alarm.wav"},
      {"/home/operator/recordings/site-one/sounds/", 25, "/ho", "s/"},
      {"/srv/" + longName, 30, "/s", ".wav"},
      {"no-folder-at-all-just-a-very-long-file-name-for-the-box.wav", 20, "no", ".wav"},
  };
  for (const Case& c : cases) {
    // Widths are counted in average letters, so the cases keep their meaning under any default
    // font. Every result must fit the width, and a row with an empty start must come back
    // unchanged.
    const int width = metrics.averageCharWidth() * c.width;
    const QString shown = ElidePath(c.path, metrics, width);
    EXPECT_LE(metrics.horizontalAdvance(shown), width) << c.path.toStdString();
    if (c.start.isEmpty()) {
      EXPECT_EQ(shown, c.path);
      continue;
    }
    EXPECT_TRUE(shown.contains(kEllipsis)) << shown.toStdString();
    // A path that is one long file name with no folder still keeps its start and its ".wav"
    // ending.
    EXPECT_TRUE(shown.startsWith(c.start)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(c.end)) << shown.toStdString();
  }
}

TEST(PathEdit, ShowsAShortenedPathButKeepsTheWholeOneAsTextAndTooltip) {
  // The second path contains markup, so its tooltip must hold the path escaped instead of
  // rendering it.
  const QString paths[] = {"/home/operator/recordings/site-one/sounds/alarm.wav", "/tmp/<b>odd</b>/alarm.wav"};
  for (const QString& path : paths) {
    PathEdit edit;
    edit.setFixedWidth(edit.fontMetrics().averageCharWidth() * 20);
    edit.setText(path);
    edit.show();
    EXPECT_EQ(edit.text(), path);
    EXPECT_TRUE(edit.shownText().endsWith("/alarm.wav")) << edit.shownText().toStdString();
    EXPECT_TRUE(edit.shownText().contains(kEllipsis)) << edit.shownText().toStdString();
    // The shown text must be strictly narrower than the whole widget, not just fit within it.
    EXPECT_LT(edit.fontMetrics().horizontalAdvance(edit.shownText()), edit.width());
    if (Qt::mightBeRichText(path)) {
      EXPECT_TRUE(edit.toolTip().contains(path.toHtmlEscaped())) << edit.toolTip().toStdString();
    } else {
      EXPECT_EQ(edit.toolTip(), path);
    }
  }
}

}  // namespace
