#pragma once

#include <functional>

namespace tavix::gui {

// Sounds the warning beep of an editing control. The program rings the desktop's bell;
// tests install a counting sink.
void beep();
// An empty function restores the desktop's bell.
void setBeepSink(std::function<void()> sink);

}  // namespace tavix::gui
