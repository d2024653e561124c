#include "gui/device_text.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <string>

using tavix::gui::DeviceText;
using tavix::gui::ElidedDeviceText;

TEST(DeviceText, ShowsValidUtf8AsUtf8AndAnyOtherBytesOneCharacterEach) {
  struct Case {
    std::string bytes;
    QString shown;
  };
  const Case cases[] = {
      {"", ""},
      {"DVR 1", "DVR 1"},
      {"Caf\xC3\xA9 \xE5\x89\x8D", QString::fromUtf8("Caf\xC3\xA9 \xE5\x89\x8D")},
      // Latin-1 bytes of an older device: not UTF-8, so one letter per byte.
      {"Caf\xE9 Stra\xDF" "e", QString::fromLatin1("Caf\xE9 Stra\xDF" "e")},
      // A UTF-8 sequence cut at the end of a field is not valid either.
      {"Caf\xC3", QString::fromLatin1("Caf\xC3")},
      {"\xC0\xAF", QString::fromLatin1("\xC0\xAF")},  // an overlong "/"
      {"\xED\xA0\x80", QString::fromLatin1("\xED\xA0\x80")},  // a surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceText(c.bytes), c.shown) << c.bytes;
    EXPECT_FALSE(DeviceText(c.bytes).contains(QChar::ReplacementCharacter)) << c.bytes;
  }
}

TEST(DeviceText, ElidesToTheWidthItIsGiven) {
  QFont font("Arial");
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  const std::string title(40, '\xC4');
  for (int width : {40, 120}) {
    const QString shown = ElidedDeviceText(title, metrics, width);
    EXPECT_LE(metrics.horizontalAdvance(shown), width) << width;
    EXPECT_TRUE(shown.startsWith(QChar(0xC4))) << width;
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << width;
  }
  EXPECT_EQ(ElidedDeviceText("DVR", metrics, 120), "DVR");
}
