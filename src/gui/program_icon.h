#pragma once

#include <QIcon>

namespace tavix::gui {

// The program's own icon, drawn at the sizes window systems ask for: a camera lens on
// the skin's dark chrome with a red recording dot.
QIcon ProgramIcon();

}  // namespace tavix::gui
