// The tool buttons at the right of the title area (26 x 26): connect, resolution, image
// quality, colour, snapshot, record and system configuration, each with the restricted
// "_n" picture shown to accounts without the right.
#include "skin_registry.h"
#include "skin_style.h"

namespace tavix::skingen {
namespace {

constexpr QSize kToolButton{26, 26};

struct ToolPicture {
  const char* stem;
  Face face;
  bool on;  // the active state of a two-state button
};

void RenderToolButtons(SkinSet& set) {
  const ToolPicture pictures[] = {
      {"link", {Glyph::Link, {}, palette::kOnline}, false},
      {"link_off", {Glyph::LinkOff, {}, {}}, false},
      {"qvga", {Glyph::None, QStringLiteral("QVGA"), {}}, false},
      {"vga", {Glyph::None, QStringLiteral("VGA"), {}}, false},
      {"high", {Glyph::None, QStringLiteral("HIGH"), {}}, false},
      {"mid", {Glyph::None, QStringLiteral("MID"), {}}, false},
      {"low", {Glyph::None, QStringLiteral("LOW"), {}}, false},
      {"Image_Quality", {Glyph::Contrast, {}, {}}, false},
      {"snapshoot", {Glyph::Camera, {}, {}}, false},
      {"Record_Button", {Glyph::Record, {}, palette::kRecord}, false},
      {"Recording_Button", {Glyph::Record, {}, palette::kRecord.lighter(130)}, true},
      {"system_setting", {Glyph::Gear, {}, {}}, false},
  };
  const QColor surround = palette::kTitleBottom;
  for (const ToolPicture& picture : pictures) {
    const auto name = [&](const char* suffix) { return std::string("BMP\\") + picture.stem + suffix; };
    set.add(name(".bmp"), DrawKey(kToolButton, picture.on ? Look::On : Look::Normal, picture.face, surround, 4));
    set.add(name("_over.bmp"),
            DrawKey(kToolButton, picture.on ? Look::OnHover : Look::Hover, picture.face, surround, 4));
    set.add(name("_n.bmp"), DrawKey(kToolButton, Look::Restricted, picture.face, surround, 4));
  }
  set.add("BMP\\snapshoot_down.bmp", DrawKey(kToolButton, Look::Pressed, {Glyph::Camera, {}, {}}, surround, 4));
}

[[maybe_unused]] const bool kRegistered = RegisterGroup("tool buttons", &RenderToolButtons);

}  // namespace
}  // namespace tavix::skingen
