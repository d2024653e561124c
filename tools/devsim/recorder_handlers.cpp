/*
 * Serves the recorder-only CGI paths. handles tells the caller which paths belong here, and handle
 * checks the model family and the login before dispatching by path. Search lists are generated,
 * not stored: recordingRecord builds each 16-byte record from disk and index, and searchList
 * filters them by TYPE and pages through them with a per-session cursor kept in RecorderState.
 * Date and record settings are read from and written to RecorderState, and the set handlers check
 * every parameter before changing anything. Options.recorder fields let the binary replies be
 * short or claim more records than they hold.
 */
#include "recorder_handlers.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace tavix::devsim {
namespace {

// handle sends any path not matched earlier to setRecord, so each path listed here needs its own
// branch there, SetRecordSetting excepted.
constexpr std::string_view kPaths[] = {"/GetDvrHDD.cgi",    "/GetSearchList.cgi",   "/SearchPlayBack.cgi",
                                       "/CancelNB.cgi",     "/GetDvrDate.cgi",      "/SetDvrDate.cgi",
                                       "/GetRecordSetting.cgi", "/SetRecordSetting.cgi"};

// Event codes in the order the recordings cycle through them: alarm, motion, timer,
// manual, system.
constexpr int kCycle = 5;

Reply recorderStatus(int code) {
  Reply r;
  r.status = code;
  return r;
}

// Empty when the parameter is absent; otherwise whatever parseNumber gives for its text.
std::optional<long> number(const HttpRequest& request, std::string_view name) {
  auto text = request.param(name);
  if (!text) return std::nullopt;
  return parseNumber(*text);
}

// "TYPE" codes: 8 all, 0 alarm, 1 motion, 3 manual, 15 system.
bool passes(int code, std::optional<long> type) {
  // Alarm codes span 0–15 and motion 16–31, because recordingRecord adds a 0–15 offset to those
  // two kinds. Timer (32) matches only TYPE 8 or no TYPE, and any other TYPE, such as 2, matches
  // nothing.
  if (!type || *type == 8) return true;
  switch (*type) {
    case 0: return code < 16;
    case 1: return code >= 16 && code < 32;
    case 3: return code == 48;
    case 15: return code == 240;
    default: return false;
  }
}

// values.at throws for a missing key. RecorderState seeds every key of kDateKeys and kRecordKeys
// and its setters only add keys, so each key is found. The output is "KEY=N;" repeated, for
// example "YEAR=2026;MONTH=11;".
std::string keyValueReply(const std::map<std::string, long>& values, std::span<const std::string_view> keys,
                          bool longKeysFirst) {
  std::vector<std::string_view> order(keys.begin(), keys.end());
  if (longKeysFirst) std::reverse(order.begin(), order.end());
  std::string body;
  for (auto key : order) body += std::string(key) + "=" + std::to_string(values.at(std::string(key))) + ";";
  return body;
}

// The parameter names after the optional Cookie, in order.
std::vector<std::string> namesAfterCookie(const HttpRequest& request) {
  std::vector<std::string> names;
  for (const auto& [name, value] : request.params) {
    if (name != "Cookie") names.push_back(name);
  }
  return names;
}

}  // namespace

std::string recordingRecord(int disk, int index) {
  static constexpr int kCodes[kCycle] = {0, 16, 32, 48, 240};
  int kind = index % kCycle;
  int code = kCodes[kind];
  // Only alarm and motion get an offset from the cycle number and the disk. Index 5 on disk 0
  // gives 0 + (1 + 0) % 16 = 1; index 6 on disk 3 gives 16 + (1 + 3) % 16 = 20; index 7 is a
  // timer, 32.
  if (kind < 2) code += (index / kCycle + disk) % 16;
  // Newest first: each older recording 37 minutes before the one above it.
  long minutes = (30L * 24 * 60 - 1 - 37L * index - 60L * disk) % (30L * 24 * 60);
  // C++ % keeps the dividend's sign, so large indices come out negative and are folded back in:
  // index 1200 gives −1201, then 41999.
  if (minutes < 0) minutes += 30L * 24 * 60;
  // Byte 0 is 'R', byte 1 the disk, bytes 2–3 the index low byte first, byte 7 the code. Bytes 8
  // and 9 are fixed, then byte 10 is the day 1–30, 11 the hour, 12 the minute and 13 a second of
  // index × 7 % 60. Bytes 4–6, 14 and 15 stay zero.
  std::string record(16, '\0');
  record[0] = 'R';
  record[1] = static_cast<char>(disk);
  record[2] = static_cast<char>(index & 0xFF);
  record[3] = static_cast<char>(index >> 8);
  record[7] = static_cast<char>(code);
  record[8] = 26;
  record[9] = 11;
  record[10] = static_cast<char>(1 + minutes / (24 * 60));
  record[11] = static_cast<char>(minutes / 60 % 24);
  record[12] = static_cast<char>(minutes % 60);
  record[13] = static_cast<char>(index * 7 % 60);
  return record;
}

RecorderHandlers::RecorderHandlers(const Options& options, const CgiHandlers& cgi, RecorderState& state)
    : options_(options), cgi_(cgi), state_(state) {}

bool RecorderHandlers::handles(std::string_view path) const {
  return std::find(std::begin(kPaths), std::end(kPaths), path) != std::end(kPaths);
}

Reply RecorderHandlers::handle(const HttpRequest& request) {
  // The family is checked before the login, so other models get 404 even without a session.
  if (options_.model->family != Family::Recorder) return recorderStatus(404);
  auto session = cgi_.sessionOf(request);
  if (!session) return recorderStatus(401);
  const auto& path = request.path;
  if (path == "/GetDvrHDD.cgi") return hddList();
  if (path == "/GetSearchList.cgi") return searchList(request, *session);
  if (path == "/SearchPlayBack.cgi") return searchPlayBack(request);
  if (path == "/CancelNB.cgi") return cancelBackup(*session);
  if (path == "/GetDvrDate.cgi") return getDate();
  if (path == "/SetDvrDate.cgi") return setDate(request);
  if (path == "/GetRecordSetting.cgi") return getRecord();
  return setRecord(request);
}

Reply RecorderHandlers::hddList() const {
  std::string body(33, '\0');
  // Bitmap of the disks present: bit disk % 8 of byte disk / 8. Disk 10 sets 0x04 in byte 1, and
  // disks 0–255 fill at most bytes 0–31.
  for (int disk : options_.recorder.disks) body[static_cast<std::size_t>(disk / 8)] |= static_cast<char>(1 << (disk % 8));
  body[32] = static_cast<char>(options_.recorder.hddFlag);
  // Cut to 0–33 bytes; any length below 33 drops the flag byte and possibly some of the bitmap.
  body.resize(static_cast<std::size_t>(std::clamp(options_.recorder.hddReplyBytes, 0, 33)));
  Reply reply;
  reply.binary = true;
  reply.body = body;
  return reply;
}

Reply RecorderHandlers::searchList(const HttpRequest& request, const Session& session) {
  auto state = request.param("STATE");
  auto disk = number(request, "HDD");
  auto type = number(request, "TYPE");
  // STATE and HDD are required; TYPE is optional.
  if (!state || (*state != "LAST" && *state != "PREV") || !disk) return recorderStatus(400);
  const auto& disks = options_.recorder.disks;
  std::vector<std::string> matching;
  // An unknown disk yields an empty list, but the reply is still sent and the cursor still
  // advances.
  if (std::find(disks.begin(), disks.end(), *disk) != disks.end()) {
    for (int i = 0; i < options_.recorder.recordings; ++i) {
      auto record = recordingRecord(static_cast<int>(*disk), i);
      if (passes(static_cast<unsigned char>(record[7]), type)) matching.push_back(record);
    }
  }
  int page = options_.recorder.searchPageSize;
  // LAST resets the session's cursor to 0 and PREV continues. The cursor always advances a whole
  // page, even when fewer records remain.
  int first = state_.takeCursor(session.id, *state == "LAST", page);
  // With 44 records and pages of 20: LAST gives first 0, count 20; then PREV gives 20 and 20, then
  // 40 and 4, then 60 and 0.
  int count = std::clamp(static_cast<int>(matching.size()) - first, 0, page);
  // Claims 16 bytes per record plus the overclaim, stored low byte first in bytes 2–3 of a 4-byte
  // header whose bytes 0–1 stay zero. Only the low 16 bits are sent; 4 records with no overclaim
  // give 64, which is 0x40 0x00.
  unsigned claimed = static_cast<unsigned>(count + options_.recorder.searchOverclaim) * 16u;
  std::string body(4, '\0');
  body[2] = static_cast<char>(claimed & 0xFF);
  body[3] = static_cast<char>((claimed >> 8) & 0xFF);
  for (int i = 0; i < count; ++i) body += matching[static_cast<std::size_t>(first + i)];
  Reply reply;
  reply.binary = true;
  reply.body = body;
  return reply;
}

// The event form or the time form, each with its parameters in order.
Reply RecorderHandlers::searchPlayBack(const HttpRequest& request) const {
  static const std::vector<std::string> kEvent = {"searchType", "channelNum", "eventType", "year", "month",
                                                  "day",        "hour",       "min",       "sec",  "hddNum"};
  static const std::vector<std::string> kTime = {"searchType", "year", "month", "day", "hour", "min", "sec", "hddNum"};
  // The names must match one list exactly and in order once Cookie is removed; an extra, missing
  // or reordered parameter gives 400. Values are not checked.
  auto names = namesAfterCookie(request);
  auto kind = request.param("searchType");
  bool ok = (kind == "event" && names == kEvent) || (kind == "time" && names == kTime);
  return recorderStatus(ok ? 200 : 400);
}

Reply RecorderHandlers::cancelBackup(const Session& session) {
  // Raises the flag of every backup stream this session has open; nothing happens when there is
  // none.
  state_.cancelBackup(session.id);
  return recorderStatus(200);
}

Reply RecorderHandlers::getDate() const {
  Reply reply;
  reply.body = keyValueReply(state_.date(), kDateKeys, options_.recorder.longKeysFirst);
  return reply;
}

// Every value every time; each group taken only behind its change flag.
Reply RecorderHandlers::setDate(const HttpRequest& request) {
  std::map<std::string, long> values;
  for (auto key : {"YEAR", "MONTH", "DAY", "DAYOFWEEK", "HOUR", "MINUTE", "SECOND", "FORMAT", "DAYLIGHTSAVING",
                   "CHDATE", "CHFORMAT", "CHDAYLIGHT", "CHDAYLIGHTTIME", "STARTWEEKINDEX", "STARTDAYOFWEEK",
                   "STARTMONTH", "STARTHOUR", "STARTMINUTE", "ENDWEEKINDEX", "ENDDAYOFWEEK", "ENDMONTH", "ENDHOUR",
                   "ENDMINUTE", "ADJUSTHOUR", "ADJUSTMINUTE"}) {
    // Any of the 25 parameters missing or not a number returns 400 before state changes. DAYOFWEEK
    // is required but appears in no group below, so it is never stored.
    auto value = number(request, key);
    if (!value) return recorderStatus(400);
    values[key] = *value;
  }
  std::map<std::string, long> change;
  // Copies the named keys' values into change, which is all that setDate merges into the state.
  auto take = [&](std::initializer_list<const char*> keys) {
    for (auto key : keys) change[key] = values[key];
  };
  if (values["CHDATE"]) take({"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"});
  if (values["CHFORMAT"]) take({"FORMAT"});
  if (values["CHDAYLIGHT"]) take({"DAYLIGHTSAVING"});
  if (values["CHDAYLIGHTTIME"]) {
    take({"STARTWEEKINDEX", "STARTDAYOFWEEK", "STARTMONTH", "STARTHOUR", "STARTMINUTE", "ENDWEEKINDEX",
          "ENDDAYOFWEEK", "ENDMONTH", "ENDHOUR", "ENDMINUTE", "ADJUSTHOUR", "ADJUSTMINUTE"});
  }
  state_.setDate(change);
  return recorderStatus(200);
}

Reply RecorderHandlers::getRecord() const {
  Reply reply;
  reply.body = keyValueReply(state_.record(), kRecordKeys, options_.recorder.longKeysFirst);
  return reply;
}

// Each flag with 1 must be followed by its value; CHIPSSHARE is always there.
Reply RecorderHandlers::setRecord(const HttpRequest& request) {
  struct Pair {
    const char* flag;
    const char* value;
  };
  static constexpr Pair kPairs[] = {{"CHMANUALREC", "MANUAL"},        {"CHEVENTREC", "EVENT"},
                                    {"CHTIMERREC", "TIMER"},          {"CHOV", "OVERWRITE"},
                                    {"CHQT", "QUALITY"},              {"CHRECMODE", "RECMODE"},
                                    {"CHMOTIONRATE", "MOTIONRATETYPE"}, {"CHMANUALRATE", "MANUALRATETYPE"},
                                    {"CHTIMERRATE", "TIMERRATETYPE"}, {"CHIPSSHARE", "RECORDFIX"}};
  std::map<std::string, long> change;
  for (const auto& pair : kPairs) {
    // All ten flags are required. A nonzero flag also needs its value, which is collected in
    // change before anything is stored.
    auto flag = number(request, pair.flag);
    if (!flag) return recorderStatus(400);
    if (*flag == 0) continue;
    auto value = number(request, pair.value);
    if (!value) return recorderStatus(400);
    change[pair.value] = *value;
  }
  // CHIPSSHARE passes the loop when 0 but is rejected here unless it is 1; since state is
  // untouched so far, a rejection changes nothing.
  if (!request.param("CHIPSSHARE") || number(request, "CHIPSSHARE") != 1) return recorderStatus(400);
  state_.setRecord(change);
  return recorderStatus(200);
}

}  // namespace tavix::devsim
