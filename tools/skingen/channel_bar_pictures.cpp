// The channel bar of the title area: the "Channel DVR" button, a button per camera
// channel (image 0 "Enable" marks the current channel, image 1 "Disable" the others)
// and the two scroll buttons.
#include "skin_registry.h"
#include "skin_style.h"

namespace tavix::skingen {
namespace {

constexpr QSize kDvrButton{40, 28};
constexpr QSize kChannelButton{35, 28};
constexpr QSize kScrollButton{9, 16};
// Channels 1 to 16 plus the DVR button each get four pictures, 68 in all from AddChannel.
constexpr int kChannelCount = 16;

void AddChannel(SkinSet& set, const QString& stem, QSize size, const QString& caption) {
  const Face face{Glyph::None, caption, {}};
  const QColor surround = palette::kTitleBottom;
  // Stem 3 with _Enable.bmp gives BMP\Channel_3_Enable.bmp.
  const auto name = [&](const char* suffix) { return ("BMP\\Channel_" + stem + suffix).toStdString(); };
  // Enable pictures use the On looks and Disable pictures the plain ones, each with a hover
  // variant.
  set.add(name("_Enable.bmp"), DrawKey(size, Look::On, face, surround));
  set.add(name("_Enable_over.bmp"), DrawKey(size, Look::OnHover, face, surround));
  set.add(name("_Disable.bmp"), DrawKey(size, Look::Normal, face, surround));
  set.add(name("_Disable_over.bmp"), DrawKey(size, Look::Hover, face, surround));
}

void RenderChannelBar(SkinSet& set) {
  AddChannel(set, QStringLiteral("dvr"), kDvrButton, QStringLiteral("DVR"));
  for (int channel = 1; channel <= kChannelCount; ++channel)
    AddChannel(set, QString::number(channel), kChannelButton, QStringLiteral("CH%1").arg(channel));
  const QColor surround = palette::kTitleBottom;
  // The 9 x 16 scroll buttons have only normal and pressed pictures, no hover.
  set.add("BMP\\Channel_Left.bmp", DrawKey(kScrollButton, Look::Normal, {Glyph::Left, {}, {}}, surround, 2));
  set.add("BMP\\Channel_Left_Down.bmp", DrawKey(kScrollButton, Look::Pressed, {Glyph::Left, {}, {}}, surround, 2));
  set.add("BMP\\Channel_Right.bmp", DrawKey(kScrollButton, Look::Normal, {Glyph::Right, {}, {}}, surround, 2));
  set.add("BMP\\Channel_Right_Down.bmp", DrawKey(kScrollButton, Look::Pressed, {Glyph::Right, {}, {}}, surround, 2));
}

// Registers the group during static initialisation; the returned flag only exists to make that
// call happen.
[[maybe_unused]] const bool kRegistered = RegisterGroup("channel bar", &RenderChannelBar);

}  // namespace
}  // namespace tavix::skingen
