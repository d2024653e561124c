// One copy of the program changing the files every copy in a program folder shares, for the tests
// that run two at once: it adds COUNT alarm records (paths "/rec/TAG-i.lmr", source TAG) to
// AlarmData.dat, or writes COUNT lines "TAG line i" to trace.log with the line limit LIMIT.
//     shared_file_writer alarm FOLDER COUNT TAG
//     shared_file_writer trace FOLDER COUNT TAG LIMIT
// It starts when its standard input ends, so the test lets every copy go at once. Exit 0 when
// every record was added (trace.log has nowhere to tell a lost line: the test counts them).
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <string>

#include "platform/folders.h"
#include "settings/system_config.h"
#include "settings/trace_log.h"
#include "settings/trace_log_writer.h"

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string kind = argv[1];
  const std::string folder = argv[2];
  const int count = std::atoi(argv[3]);
  const std::string tag = argv[4];
  char go;
  while (::read(STDIN_FILENO, &go, 1) > 0) {
  }
  if (kind == "alarm") {
    tavix::platform::setProgramFolder(folder);
    SystemConfig list;
    // Each record as the alarm recorder hands it over, and the list writer's word on it awaited.
    for (int i = 0; i < count; ++i) {
      list.AlarmDB_SetCurrentFile("/rec/" + tag + "-" + std::to_string(i) + ".lmr");
      std::promise<bool> added;
      list.AlarmDB_AddRecord(static_cast<DWORD>(i), tag,
                             [&added](const tavix::settings::AlarmDBSave& told) { added.set_value(told.written.done()); });
      if (!added.get_future().get()) return 1;
    }
    return 0;
  }
  if (kind == "trace" && argc == 6) {
    InitTraceLog(std::atoi(argv[5]), folder + "/");
    for (int i = 0; i < count; ++i) WriteTraceLog(tag + " line " + std::to_string(i));
    // Lines waiting while the other copy had the log get their whole wait, not only the close's.
    FlushTraceLog(tavix::settings::kTraceLineWaitMs);
    CloseTraceLog();
    return 0;
  }
  return 2;
}
