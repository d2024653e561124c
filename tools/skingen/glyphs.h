#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tavix::skingen {

// Vector symbols of the skin, drawn into a square box in one colour.
enum class Glyph {
  None,
  Play, Pause, Stop, Record, Rewind, Fast, Slow, Enter,
  Left, Right, Up, Down, Menu,
  ZoomIn, ZoomOut, ZoomInTwice, ZoomOutTwice, Search, FocusNear, FocusFar, Plus, Minus,
  Lock, Grid2, Grid3, Grid4, Grid2x4, Pip, Pop, Reboot,
  Power, Minimise, FullScreen, Close, Help,
  Bolt, PtzDome, Bell, Person, Camera, Gear, Link, LinkOff, Palette,
  Sun, Contrast, Hue, ChevronDown, ChevronUp,
  FullFrame, QuadLeftTop, QuadRightTop, QuadLeftBottom, QuadRightBottom, QuadCentre, MirrorH, MirrorV,
};

void DrawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, QColor colour);

}  // namespace tavix::skingen
