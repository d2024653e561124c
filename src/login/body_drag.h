#pragma once

class QWidget;

namespace tavix {

// Lets a captionless window be dragged by any point of its body with the left button:
// the window system moves it where it can, otherwise the window follows the mouse.
void EnableBodyDrag(QWidget* window);

}  // namespace tavix
