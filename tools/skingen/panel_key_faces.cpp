#include "panel_key_faces.h"

#include <array>

#include "ptz/device_type_table.h"

using tavix::ptz::kPanelButtonCount;
using tavix::ptz::kPanelKeyActionPreset;
using tavix::ptz::kPanelKeyCut16;

namespace tavix::skingen {
namespace {

struct FaceRow {
  Glyph glyph;
  const char* caption;
  bool red;
  // What a key too small for the caption at the channel keys' text size shows instead: a
  // short caption, or (when empty) the glyph.
  const char* shortCaption = "";
  Glyph smallGlyph = Glyph::None;
};

// Channel keys (0-15) show their number; the rest by descriptor index from 16.
constexpr std::size_t kFirstNamedKey = 16;
constexpr FaceRow kFaces[kPanelButtonCount - kFirstNamedKey] = {
    {Glyph::Pip, "", false},           // 16 PIP
    {Glyph::Grid2, "", false},         // 17 Quad
    {Glyph::Grid2, "", false},         // 18 4 CUT
    {Glyph::Grid3, "", false},         // 19 9 CUT
    {Glyph::Grid4, "", false},         // 20 16 CUT
    {Glyph::Pip, "", false},           // 21 PIP
    {Glyph::Pop, "", false},           // 22 POP
    {Glyph::None, "MULTI", false},     // 23 Multi CUT
    {Glyph::None, "AUTO", false},      // 24 AUTO
    {Glyph::Search, "", false},        // 25 Search dvr video data
    {Glyph::None, "VCR", false},       // 26 VCR
    {Glyph::None, "LIVE", false},      // 27 LIVE
    {Glyph::Grid2, "", false},         // 28 QUAD
    {Glyph::None, "FREEZE", false, "FRZ"},    // 29 FREEZE
    {Glyph::ZoomIn, "", false},        // 30 ZOOM Tele
    {Glyph::ZoomOut, "", false},       // 31 ZOOM Wide
    {Glyph::FocusNear, "", false},     // 32 FOCUS Near
    {Glyph::FocusFar, "", false},      // 33 FOCUS Far
    {Glyph::Plus, "", false},          // 34 +
    {Glyph::Minus, "", false},         // 35 -
    {Glyph::Record, "", true},         // 36 Remote record
    {Glyph::Reboot, "", false},        // 37 Reboot
    {Glyph::None, "ESC", false},       // 38 Escape
    {Glyph::Enter, "", false},         // 39 Enter
    {Glyph::Stop, "", true},           // 40 Stop record
    {Glyph::Record, "", true},         // 41 Record
    {Glyph::None, "ZOOM", false, "", Glyph::ZoomIn},  // 42 ZOOM
    {Glyph::None, "SELECT", false, "SEL"},    // 43 SELECT
    {Glyph::Lock, "", false},          // 44 LOCK
    {Glyph::None, "SEARCH", false, "", Glyph::Search},  // 45 SEARCH
    {Glyph::Enter, "", false},         // 46 ENTER
    {Glyph::Stop, "", false},          // 47 STOP
    {Glyph::Record, "", true},         // 48 RECORD
    {Glyph::Rewind, "", false},        // 49 FAST REWIND
    {Glyph::Fast, "", false},          // 50 FAST FORWARD
    {Glyph::Pause, "", false},         // 51 PAUSE
    {Glyph::Slow, "", false},          // 52 SLOW FORWARD
    {Glyph::Play, "", false},          // 53 PLAY
    {Glyph::Left, "", false},          // 54 LEFT
    {Glyph::Up, "", false},            // 55 UP
    {Glyph::Menu, "", false},          // 56 MENU
    {Glyph::Down, "", false},          // 57 DOWN
    {Glyph::Right, "", false},         // 58 RIGHT
    {Glyph::Bolt, "", false},          // 59 turbo
    {Glyph::PtzDome, "", false},       // 60 PTZ control
    {Glyph::Bell, "", false},          // 61 R.E.T.R.
    {Glyph::ZoomInTwice, "", false},   // 62 Continously zoom in
    {Glyph::ZoomOutTwice, "", false},  // 63 Continously Zoom out
    {Glyph::None, "D-ZOOM", false, "DZM"},    // 64 Digital Zoom
    {Glyph::None, "SET", false},       // 65 Set
    {Glyph::None, "SEQ", false},       // 66 Sequence
    {Glyph::None, "ACTION", false, "ACT"},    // 67 ACTION / PRESET
};

}  // namespace

Face PanelKeyFace(std::size_t key, std::string_view pictureName, QSize size) {
  if (key < kFirstNamedKey) return {Glyph::None, QString::number(key + 1), {}};
  if (key == kPanelKeyCut16 && pictureName.find("cut8") != std::string_view::npos) return {Glyph::Grid2x4, {}, {}};
  const FaceRow& row = kFaces[key - kFirstNamedKey];
  const bool preset = key == kPanelKeyActionPreset && pictureName.find("preset") != std::string_view::npos;
  const QString caption = QString::fromLatin1(preset ? "PRESET" : row.caption);
  const QColor tint = row.red ? palette::kRecord : QColor();
  if (row.glyph != Glyph::None || KeyCaptionSize(size, caption) >= LegibleCaptionSize(size))
    return {row.glyph, caption, tint};
  if (row.smallGlyph != Glyph::None) return {row.smallGlyph, {}, tint};
  return {Glyph::None, QString::fromLatin1(preset ? "PRST" : row.shortCaption), tint};
}

}  // namespace tavix::skingen
