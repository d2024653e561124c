// LeakSanitizer's built-in suppressions for every program of an address-sanitized build, so a
// program started by a test needs no suppressions file named in its environment (where a folder's
// path with a space or a colon would split the option).
//
// The session bus library that Qt's X11 platform loads keeps a buffer to the end of the
// process. The font configuration library loses the buffer of a path it builds from the home
// folder once that path outgrows the buffer's built-in room (a home of about a hundred bytes, as a
// test's folder in a deep checkout has). The program's own allocations stay checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libfontconfig.so\n"; }
