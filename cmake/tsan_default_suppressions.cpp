// ThreadSanitizer's built-in suppressions for every program of a thread-sanitized build,
// so the tests and the program itself need no environment set up.
//
// libburn's writer threads hand their end to the caller through a status it polls, which
// ThreadSanitizer cannot see in the uninstrumented library; its races between those
// threads and the drive's release are not ours to judge.
//
// Threads that Qt itself starts (QThread::start: the pool Qt's painting splits image work
// over) meet the GUI thread through Qt's futex-based locks, which ThreadSanitizer cannot see;
// no code of ours runs on them, as the program starts its own threads without QThread.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libburn.so\n"
         "called_from_lib:libQt6Gui.so\n"
         "race:QRunnable::create\n"
         "race:QThreadPoolPrivate::enqueueTask\n"
         "race:QWaitCondition::~QWaitCondition\n"
         "race:QReadWriteLock::unlock\n";
}
