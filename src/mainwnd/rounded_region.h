#pragma once

#include <QRegion>

// The outline of a caption-less window: a rectangle of the given size whose corners
// are rounded by an ellipse of `corner` x `corner` pixels.
QRegion RoundedRegion(int width, int height, int corner);

// The corner ellipse of the window's first outline, and of every later layout.
inline constexpr int kInitialCorner = 20;
inline constexpr int kLayoutCorner = 15;
