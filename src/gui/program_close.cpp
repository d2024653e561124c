#include "gui/program_close.h"

#include <atomic>

namespace tavix::gui {
namespace {

// Read by workers that queue boxes as well as by the GUI thread.
std::atomic<bool> g_programClosing{false};

}  // namespace

void BeginProgramClose() { g_programClosing = true; }

bool ProgramClosing() { return g_programClosing.load(); }

void EndProgramClose() { g_programClosing = false; }

}  // namespace tavix::gui
