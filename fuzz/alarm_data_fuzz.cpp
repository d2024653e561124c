// Feeds arbitrary bytes as AlarmData.dat to the alarm list: loading, appending and
// deleting must stay inside their buffers, and whatever they write back must be a
// well-formed list of at most the list's limit.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "platform/folders.h"
#include "settings/system_config.h"

using tavix::settings::AlarmDBFileHeader;
using tavix::settings::AlarmDBLoad;

namespace {

// A folder of its own for the whole run, removed at exit; kept in a plain buffer so it
// outlives every static object the exit handler might otherwise find destroyed.
char g_folder[] = "/tmp/tavix-alarmdata-fuzz-XXXXXX";

std::filesystem::path Folder() {
  static const bool made = [] {
    if (!mkdtemp(g_folder)) std::abort();
    std::atexit([] { std::filesystem::remove_all(g_folder); });
    return true;
  }();
  return made ? std::filesystem::path(g_folder) : std::filesystem::path();
}

void CheckList(const std::filesystem::path& list) {
  std::ifstream in(list, std::ios::binary);
  if (!in) return;
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 4) std::abort();
  AlarmDBFileHeader h;
  std::memcpy(&h, b.data(), sizeof h);
  if (h.wMagic != ALARMDB_MAGIC || h.wCount > ALARMDB_MAX_RECORDS || b.size() != 4 + h.wCount * sizeof(AlarmDBRecord))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = Folder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  tavix::platform::setProgramFolder(folder);
  const std::filesystem::path list = folder / "AlarmData.dat";
  std::ofstream(list, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  SystemConfig db;
  if (db.AlarmDB_LoadList() == AlarmDBLoad::Loaded) {
    for (AlarmDBRecord& r : db.m_lpAlarmDBItem_Struct)
      if (r.wSerial & 1) r.bFlags |= ALARMDB_FLAG_DELETE;
    db.SetModified();
    db.AlarmDB_SaveDeleted();
    CheckList(list);
  }
  std::ofstream(list, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  db.AlarmDB_SetCurrentFile(std::string(reinterpret_cast<const char*>(data), size));
  // The list writer's own step, so the append is checked here rather than on its thread.
  const AlarmDBRecord record = db.CurrentRecord();
  if (db.AlarmDB_AppendRecords(list, std::span(&record, 1)) == 1) CheckList(list);
  return 0;
}
