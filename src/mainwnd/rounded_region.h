#pragma once

#include <QRegion>

namespace tavix::mainwnd {

// The outline of a caption-less window: a rectangle of the given size whose corners
// are rounded by an ellipse of `corner` x `corner` pixels.
QRegion RoundedRegion(int width, int height, int corner);

// Corner ellipses: the set-up and the expand and collapse buttons round by 20, every
// later layout and panel refresh by 15.
inline constexpr int kWindowCorner = 20;
inline constexpr int kLayoutCorner = 15;

}  // namespace tavix::mainwnd
