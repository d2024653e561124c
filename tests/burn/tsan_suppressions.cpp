// libburn's writer threads hand their end to the caller through a status it polls, which
// ThreadSanitizer cannot see in the uninstrumented library; its races between those threads and
// the drive's release are not ours to judge.
extern "C" const char* __tsan_default_suppressions() { return "race:libburn.so\n"; }
