// ThreadSanitizer's built-in suppressions for every program of a thread-sanitized build,
// so the tests and the program itself need no environment set up.
//
// libburn's writer threads hand their end to the caller through a status it polls, which
// ThreadSanitizer cannot see in the uninstrumented library; its races between those
// threads and the drive's release are not ours to judge.
//
// Qt's own threads (the pool its painting splits image work over, the file dialog's
// gatherer) meet the GUI thread through Qt's futex-based locks, which ThreadSanitizer cannot
// see in the uninstrumented libraries. The memory calls Qt Core and Qt Gui make themselves
// (allocation, copies), and those of the GLib event loop under them, are therefore left
// unchecked; every access our code makes, inline Qt code included, is still checked, and our
// hand-offs go through locks it sees.
//
// Under X11 the same holds for Qt's XCB event reader thread, which hands events to the GUI thread
// through libxcb's lock in the uninstrumented libraries: their own memory calls are left unchecked.
//
// The C library sets up the local time zone under a lock of its own, which ThreadSanitizer
// cannot see: the disc-writing libraries on the burning thread and Qt on the GUI thread both ask
// for local time.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libburn.so\n"
         "race:tzset_internal\n"
         "called_from_lib:libQt6Core.so\n"
         "called_from_lib:libQt6Gui.so\n"
         "called_from_lib:libglib-2.0.so\n"
         "called_from_lib:libQt6XcbQpa.so\n"
         "called_from_lib:libxcb.so\n";
}
