// ThreadSanitizer's built-in suppressions for every program of a thread-sanitized build,
// so the tests, the skin generator and the program itself need no environment set up.
//
// Qt hands large fills and image conversions to threads of its own pool and waits for
// them on a QSemaphore, which on Linux is a bare futex inside the uninstrumented Qt
// libraries: ThreadSanitizer cannot see that hand-off and reports the pool's copies of
// the picture as races. GLib, under Qt's event loops, hands memory between threads the
// same way. The copies and allocations made from inside these libraries are left
// unchecked; every access our own code makes, including to their data, still is.
//
// libburn's writer threads hand their end to the caller through a status it polls, which
// ThreadSanitizer cannot see in the uninstrumented library; its races between those
// threads and the drive's release are not ours to judge.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so\n"
         "called_from_lib:libQt6Gui.so\n"
         "called_from_lib:libglib-2.0.so\n"
         "race:libburn.so\n";
}
