/*
 * Turns the command line into an Options value. A static table pairs each option name with its
 * argument shape, help line and a setter that parses and stores the value, returning false to
 * reject it; parseOptions walks argv, finds each name in that table, hands the following word to
 * the setter, and afterwards checks the required options and the loopback addresses and fills in
 * defaults that depend on the model. helpText prints the same table, so each option's help sits
 * beside its parser. The numeric setters here read their numbers through parseNumber.
 */
#include "options.h"

#include "default_peripherals.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string_view>

namespace tavix::devsim {
namespace {

using Setter = std::function<bool(Options&, const std::string&)>;

// One row of the option table: `set` receives the options being built and the argument text (empty
// for a flag) and returns false to reject it, which ends parsing with a "bad value" error.
struct OptionSpec {
  std::string_view name;
  std::string_view argument;  // empty for a flag
  std::string_view help;
  Setter set;
};

// Splits at every separator; std::getline drops a trailing empty piece, so "a:b:" gives two parts,
// while "a::b" keeps an empty middle part and an empty text gives none.
std::vector<std::string> splitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// Stores only a value within [low, high], and on failure leaves `out` as it was; the range is
// checked on the long before narrowing, so the cast to int cannot lose bits for these bounds.
bool setInt(int& out, const std::string& text, long low, long high) {
  auto value = parseNumber(text);
  if (!value || *value < low || *value > high) return false;
  out = static_cast<int>(*value);
  return true;
}

// Same as setInt for an optional field of type T; for the callers here `high` keeps the value
// within T (255 for a byte, 0xFFFF for a 16-bit word), so the cast never wraps.
template <typename T>
bool setOptionalWord(std::optional<T>& out, const std::string& text, long high) {
  auto value = parseNumber(text);
  if (!value || *value < 0 || *value > high) return false;
  out = static_cast<T>(*value);
  return true;
}

bool setListen(Options& o, const std::string& text) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  auto port = parseNumber(text.substr(colon + 1));
  if (!port || *port < 0 || *port > 65535) return false;
  o.listenAddress = text.substr(0, colon);
  o.listenPort = static_cast<std::uint16_t>(*port);
  return true;
}

bool setAlsoListen(Options& o, const std::string& text) {
  ExtraEndpoint endpoint;
  auto colon = text.rfind(':');
  endpoint.address = text.substr(0, colon);
  if (colon != std::string::npos) {
    auto port = parseNumber(text.substr(colon + 1));
    if (!port || *port < 0 || *port > 65535) return false;
    endpoint.port = static_cast<std::uint16_t>(*port);
  }
  if (endpoint.address.empty()) return false;
  o.alsoListen.push_back(endpoint);
  return true;
}

// Expects exactly NAME:PASSWORD:LEVEL; because the text is split at every colon, a password
// holding a colon gives more than three parts and is refused. An empty password is kept, and LEVEL
// may be any number from 0 to 30.
bool setAccount(Options& o, const std::string& text) {
  auto parts = splitText(text, ':');
  if (parts.size() != 3 || parts[0].empty()) return false;
  Account account{parts[0], parts[1], 0};
  if (!setInt(account.level, parts[2], 0, 30)) return false;
  o.accounts.push_back(account);
  return true;
}

// mastersGiven is set even for "none", which leaves the list empty and stops parseOptions from
// filling in the model's default masters. Each comma-separated item must be ID:TYPE with both from
// 0 to 255; a repeated --masters appends to the list.
bool setMasters(Options& o, const std::string& text) {
  o.mastersGiven = true;
  if (text == "none") return true;
  for (const auto& item : splitText(text, ',')) {
    auto parts = splitText(item, ':');
    MasterDevice m;
    if (parts.size() != 2 || !setInt(m.id, parts[0], 0, 255) || !setInt(m.type, parts[1], 0, 255)) return false;
    o.masters.push_back(m);
  }
  return true;
}

// Each comma-separated item is ID:TYPE:PROTOCOL, every field from 0 to 255, e.g. "1:3:0"; a
// repeated --slaves appends. An empty text yields no items and is accepted.
bool setSlaves(Options& o, const std::string& text) {
  for (const auto& item : splitText(text, ',')) {
    auto parts = splitText(item, ':');
    SlaveDevice s;
    if (parts.size() != 3 || !setInt(s.id, parts[0], 0, 255) || !setInt(s.type, parts[1], 0, 255) ||
        !setInt(s.protocol, parts[2], 0, 255)) {
      return false;
    }
    o.slaves.push_back(s);
  }
  return true;
}

// "640x480" splits into 640 and 480, each from 16 to 2048; since 'x' is the separator, hexadecimal
// sizes such as "0x100x0x100" split into four parts and are refused.
bool setPictureSize(Options& o, const std::string& text) {
  auto parts = splitText(text, 'x');
  return parts.size() == 2 && setInt(o.pictureWidth, parts[0], 16, 2048) && setInt(o.pictureHeight, parts[1], 16, 2048);
}

// The name is everything before the first '=' and must not be empty; the path may itself contain
// '='. Giving the same NAME twice keeps the later path.
bool setSection(Options& o, const std::string& text) {
  auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  o.sectionFiles[text.substr(0, eq)] = text.substr(eq + 1);
  return true;
}

// Built once on first use; its order is the order in which helpText lists the options. Names are
// matched exactly, with no abbreviations.
const std::vector<OptionSpec>& optionTable() {
  static const std::vector<OptionSpec> table = {
      {"--listen", "ADDR:PORT", "loopback address and port to serve on (port 0 picks a free one)", setListen},
      {"--also-listen", "ADDR[:PORT]",
       "serve the same device on a further loopback endpoint (no port: the --listen one; 0: a free one); "
       "repeatable, each prints its own listening line",
       setAlsoListen},
      {"--model", "MODEL", "K41R, K43R, K45R, K47R, P20T, H61N, H63N or H65N (default K41R)",
       [](Options& o, const std::string& v) { return (o.model = findModel(v)) != nullptr; }},
      {"--firmware", "VVVV", "four-character firmware version (default 1046)",
       [](Options& o, const std::string& v) { o.firmware = v; return v.size() == 4; }},
      {"--user", "NAME", "supervisor account name (required)",
       [](Options& o, const std::string& v) { o.user = v; return !v.empty(); }},
      {"--password", "PASSWORD", "supervisor account password (required)",
       [](Options& o, const std::string& v) { o.password = v; return true; }},
      {"--account", "NAME:PASSWORD:LEVEL", "a further account; LEVEL 30, 20, 10 or 0 (repeatable)", setAccount},
      {"--max-users", "N", "sessions of different users before a login is refused with 202 (default 5)",
       [](Options& o, const std::string& v) { return setInt(o.maxUsers, v, 1, 1000); }},
      {"--log", "PATH", "append one JSON line per request received to PATH",
       [](Options& o, const std::string& v) { o.logPath = v; return !v.empty(); }},
      {"--log-secrets", "", "log Password values as received instead of masking them",
       [](Options& o, const std::string&) { o.logSecrets = true; return true; }},
      {"--end-with-stdin", "",
       "end when standard input reaches its end: a starter that holds the other end of a pipe there "
       "takes the simulator with it however it ends",
       [](Options& o, const std::string&) { o.endWithStdin = true; return true; }},
      {"--fault", "GLOB=MODE[@ARG][:COUNT]", "fault for requests whose path matches GLOB (repeatable)",
       [](Options& o, const std::string& v) { o.faultRules.push_back(v); return true; }},
      {"--control", "PATH", "control file re-read on every request and frame (fault rules, set lines)",
       [](Options& o, const std::string& v) { o.controlPath = v; return !v.empty(); }},
      {"--video-mode", "ntsc|pal", "video standard (default ntsc)",
       [](Options& o, const std::string& v) {
         // Any word other than "pal" stores 0 (NTSC); the result then accepts only "pal" or
         // "ntsc".
         o.videoMode = v == "pal" ? 1 : 0;
         return v == "pal" || v == "ntsc";
       }},
      {"--lifetime", "MINUTES", "session life time reported (default -1, unlimited)",
       [](Options& o, const std::string& v) {
         // Any number parseNumber accepts is taken, negatives included, so "-1" restores the
         // unlimited default.
         auto n = parseNumber(v);
         if (n) o.lifeTime = *n;
         return n.has_value();
       }},
      {"--multich", "0|1", "multi-channel flag reported (default 1 for K41R, K43R, K45R)",
       [](Options& o, const std::string& v) { return setInt(o.multiChannel, v, 0, 1); }},
      {"--link-device", "TYPE", "report one linked device of TYPE (LINKDEVICE)",
       [](Options& o, const std::string& v) { return setOptionalWord(o.linkDevice, v, 255); }},
      {"--masters", "ID:TYPE[,...]|none", "bus masters reported (MASTERNUM, MID, MTYPE; default by model)", setMasters},
      {"--slaves", "ID:TYPE:PROTOCOL[,...]", "PTZ slaves reported (SLAVENUM, SID, STYPE, SPROTOCOL)", setSlaves},
      {"--retr", "0|1", "R.E.T.R. state reported (RETR)",
       [](Options& o, const std::string& v) { return setOptionalWord(o.retr, v, 1); }},
      {"--capability", "MASK", "capability word of the INF section (default 0x2)",
       [](Options& o, const std::string& v) {
         // The long is converted to 32 unsigned bits, so -1 becomes 0xFFFFFFFF and the higher bits
         // of a larger value are dropped.
         auto n = parseNumber(v);
         if (n) o.capability = static_cast<std::uint32_t>(*n);
         return n.has_value();
       }},
      {"--inf-model", "TEXT", "model-name field of the INF section (up to 8 characters)",
       [](Options& o, const std::string& v) { o.infModel = v; return v.size() <= 8; }},
      {"--mac", "HEX12", "MAC address reported (default 00E0A1B2C3D4)",
       [](Options& o, const std::string& v) { o.macAddress = v; return true; }},
      {"--product-id", "CODE", "model code reported at login in place of the model's own",
       [](Options& o, const std::string& v) { o.productId = v; return !v.empty(); }},
      {"--host-name", "NAME", "host name reported (default DEVSIM)",
       [](Options& o, const std::string& v) { o.hostName = v; return true; }},
      {"--boot-version", "TEXT", "Boot-Version reported", [](Options& o, const std::string& v) { o.bootVersion = v; return true; }},
      {"--2041-version", "TEXT", "2041-Version reported", [](Options& o, const std::string& v) { o.version2041 = v; return true; }},
      {"--fpga-version", "TEXT", "FPGA-Version reported", [](Options& o, const std::string& v) { o.fpgaVersion = v; return true; }},
      {"--login-extra", "TEXT", "raw text appended to the login reply",
       [](Options& o, const std::string& v) { o.loginExtra = v; return true; }},
      {"--info-extra", "TEXT", "raw text appended to the device-information reply",
       [](Options& o, const std::string& v) { o.infoExtra = v; return true; }},
      {"--section", "NAME=PATH", "serve section NAME from the bytes of file PATH (repeatable)", setSection},
      {"--fps", "N", "stream frames per second; 0 sends as fast as the client reads (default 10)",
       [](Options& o, const std::string& v) { return setInt(o.fps, v, 0, 1000); }},
      {"--quality", "Q", "JPEG quality 1-100 (default 60)",
       [](Options& o, const std::string& v) { return setInt(o.quality, v, 1, 100); }},
      {"--picture", "pattern|photo", "stream picture: the test pattern, or a camera-like scene of a camera's JPEG size (default pattern)",
       [](Options& o, const std::string& v) {
         // Any word other than "photo" selects the test pattern; the check then refuses words
         // other than the two.
         o.photoPicture = v == "photo";
         return v == "photo" || v == "pattern";
       }},
      {"--picture-size", "WxH", "stream pictures of this size instead of the model's (16 to 2048 each way)", setPictureSize},
      {"--frames", "N", "close the stream after N frames (default 0, never)",
       [](Options& o, const std::string& v) {
         // Only non-negative counts are stored; 0 keeps the stream open with no limit.
         auto n = parseNumber(v);
         if (n && *n >= 0) o.frameLimit = *n;
         return n && *n >= 0;
       }},
      {"--numbered-stamps", "", "time stamps count the frames (1, 2, ...) instead of the time since the stream began",
       [](Options& o, const std::string&) { o.numberedStamps = true; return true; }},
      {"--title", "TEXT", "camera title in the frame headers (default CAMnn by channel)",
       [](Options& o, const std::string& v) { o.title = v; return v.size() <= 16; }},
      {"--alarm", "WORD", "alarm word carried by every frame header",
       [](Options& o, const std::string& v) { return setOptionalWord(o.events.alarm, v, 0xFFFF); }},
      {"--motion", "WORD", "motion word carried by every frame header",
       [](Options& o, const std::string& v) { return setOptionalWord(o.events.motion, v, 0xFFFF); }},
      {"--video-loss", "WORD", "video-loss word carried by every frame header",
       [](Options& o, const std::string& v) { return setOptionalWord(o.events.videoLoss, v, 0xFFFF); }},
      {"--no-picture-every", "N", "every N-th frame is flagged as carrying no picture (default 0, none)",
       [](Options& o, const std::string& v) { return setInt(o.events.noPictureEvery, v, 0, 1000000); }},
      {"--backup-notice", "", "frame headers report a network backup in progress",
       [](Options& o, const std::string&) { o.events.backupNotice = true; return true; }},
      {"--retr-state", "BYTE", "R.E.T.R. state byte carried by every frame header",
       [](Options& o, const std::string& v) { return setOptionalWord(o.events.retrState, v, 255); }},
      {"--camera-state", "BYTE", "camera state byte carried by every new-variant frame header",
       [](Options& o, const std::string& v) { return setOptionalWord(o.events.cameraState, v, 255); }},
      {"--split-size", "N", "bytes per piece for the split fault (default 4)",
       [](Options& o, const std::string& v) { return setInt(o.splitSize, v, 1, 65536); }},
      {"--split-seed", "N", "split stream frame headers into random pieces of 1 to split-size bytes, seeded with N",
       [](Options& o, const std::string& v) {
         // Read into a plain int first because splitSeed is optional and setInt writes an int; the
         // field becomes set only once the seed is valid.
         int seed = 0;
         if (!setInt(seed, v, 0, 0x7FFFFFFF)) return false;
         o.splitSeed = seed;
         return true;
       }},
      {"--stall-ms", "N", "how long the stall fault holds a connection (default 30000)",
       [](Options& o, const std::string& v) { return setInt(o.stallMs, v, 0, 3600000); }},
      {"--log-count", "N", "records in the server log (default 0)",
       [](Options& o, const std::string& v) { return setInt(o.log.count, v, 0, 100000); }},
      {"--log-page", "N", "records per server-log page (default 30)",
       [](Options& o, const std::string& v) { return setInt(o.log.pageSize, v, 0, 10000); }},
      {"--log-partial", "", "each server-log page ends with half a record more",
       [](Options& o, const std::string&) { o.log.partialRecord = true; return true; }},
      {"--log-long-names", "", "server-log user names fill all 16 bytes, unterminated",
       [](Options& o, const std::string&) { o.log.longNames = true; return true; }},
      {"--log-hold-page", "N", "server-log page requests from N on (0 = the first LAST) are held, never answered",
       [](Options& o, const std::string& v) { return setInt(o.log.holdPage, v, 0, 100000); }},
      {"--log-events", "ID,ID,...", "event ids the server-log records cycle through",
       [](Options& o, const std::string& v) {
         // Cleared first, so a repeated --log-events replaces the list rather than extending it.
         // Each item must be a number from 0 to 0xFFFFFFFF; the empty middle item of "1,,2" fails
         // parseNumber, and an empty text leaves no ids and is refused.
         o.log.events.clear();
         std::stringstream list(v);
         for (std::string item; std::getline(list, item, ',');) {
           auto id = parseNumber(item);
           if (!id || *id < 0 || *id > 0xFFFFFFFFL) return false;
           o.log.events.push_back(static_cast<std::uint32_t>(*id));
         }
         return !o.log.events.empty();
       }},
      {"--discovery", "ADDR:PORT", "answer the UDP device search on this loopback address (as the model's type)",
       [](Options& o, const std::string& v) { return setDiscoveryListen(o.discovery, v); }},
      {"--discovery-reply-port", "N", "port the search answers go to, on the same address (default 3332)",
       [](Options& o, const std::string& v) { return setDiscoveryReplyPort(o.discovery, v); }},
      {"--discovery-device", "MAC,TYPE[,ADDR,PORT[,DELAYMS]]", "a device answering the search (repeatable)",
       [](Options& o, const std::string& v) { return addDiscoveryDevice(o.discovery, v); }},
      {"--discovery-status", "N|none", "status of network-change and reset answers (default 1)",
       [](Options& o, const std::string& v) { return setDiscoveryStatus(o.discovery, v); }},
      {"--discovery-noise", "", "send another device's answer and a short datagram before each status",
       [](Options& o, const std::string&) { o.discovery.noise = true; return true; }},
      {"--upgrade-version", "TEXT", "answer of /GetVersion.cgi (default the firmware text)",
       [](Options& o, const std::string& v) { o.upgrade.version = v; return true; }},
      {"--upgrade-fault", "N=busy|close|stall", "what firmware upload request N (chunk or streamed item, from 0) gets (repeatable)",
       [](Options& o, const std::string& v) { return addUpgradeFault(o.upgrade, v); }},
      {"--firmware-sample", "DIR", "write sample firmware for the model (component files and an image) into DIR",
       [](Options& o, const std::string& v) { o.upgrade.sampleFolder = v; return !v.empty(); }},
      {"--disks", "N,N,...", "recorder disk numbers present, 0-255 (default 0)",
       [](Options& o, const std::string& v) { return setDiskList(o.recorder, v); }},
      {"--hdd-flag", "BYTE", "byte 32 of the disk-list reply (default 0)",
       [](Options& o, const std::string& v) { return setInt(o.recorder.hddFlag, v, 0, 255); }},
      {"--hdd-reply-bytes", "N", "bytes of the disk-list reply sent, below 33 for a short reply (default 33)",
       [](Options& o, const std::string& v) { return setInt(o.recorder.hddReplyBytes, v, 0, 33); }},
      {"--recordings", "N", "recordings on each disk (default 44)",
       [](Options& o, const std::string& v) { return setInt(o.recorder.recordings, v, 0, 65535); }},
      {"--search-page", "N", "records per search-list page (default 20)",
       [](Options& o, const std::string& v) { return setInt(o.recorder.searchPageSize, v, 0, 4000); }},
      {"--search-overclaim", "N", "search pages claim N records more than they hold (default 0)",
       [](Options& o, const std::string& v) { return setInt(o.recorder.searchOverclaim, v, 0, 4000); }},
      {"--long-keys-first", "", "date and record replies list their longer keys first",
       [](Options& o, const std::string&) { o.recorder.longKeysFirst = true; return true; }},
      {"--support-mode", "BITS", "record picture sizes offered: 1 frame, 2 field, 4 CIF (default 7)",
       [](Options& o, const std::string& v) { return setInt(o.recorder.supportMode, v, 0, 255); }},
      {"--support-ips-share", "N", "SUPPORTIPSSHARE of the record settings (default 3)",
       [](Options& o, const std::string& v) { return setInt(o.recorder.supportIpsShare, v, 0, 255); }},
      {"--recorder-value", "KEY=N", "a value of the date or record-settings reply, any number (repeatable)",
       [](Options& o, const std::string& v) { return setRecorderValue(o.recorder, v); }},
      {"--help", "", "show this text", [](Options&, const std::string&) { return true; }},
  };
  return table;
}

}  // namespace

// strtol with base 0 reads "0x" as hexadecimal and also a leading 0 as octal, so "010" is 8;
// leading spaces and a sign are accepted. The empty check is needed because strtol leaves `end` at
// the start of "", which would otherwise pass as 0.
std::optional<long> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // errno is cleared so that ERANGE from an out-of-range text such as "99999999999999999999" is
  // seen rather than a stale error.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 0);
  // Trailing text such as "12ms" leaves `end` on 'm' and is refused.
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

bool isLoopbackAddress(const std::string& address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
  // s_addr is in network order; ntohl brings the first octet into the top byte before the shift.
  return (ntohl(parsed.s_addr) >> 24) == 127;
}

std::string helpText() {
  std::ostringstream out;
  out << "usage: devsim --listen 127.0.0.1:PORT --model MODEL --firmware VVVV --user NAME --password PASSWORD [options]\n"
      << "Plays a device on a loopback address; prints \"listening ADDR:PORT\" first, runs until killed.\n\n";
  // Each line pads the name and argument to 40 columns before the help, e.g. "--listen ADDR:PORT"
  // (18 characters) gets 22 spaces plus one; a longer left side is followed by a single space.
  for (const auto& spec : optionTable()) {
    std::string left = std::string(spec.name) + (spec.argument.empty() ? "" : " " + std::string(spec.argument));
    out << "  " << left;
    for (auto i = left.size(); i < 40; ++i) out << ' ';
    out << ' ' << spec.help << '\n';
  }
  out << "\nFault modes: split, stall, cut, status-NNN, busy, no-length, reboot, no-session;\n"
      << "stream only: cut-frame@N, garbage@N, hostile-length@N, stall@N, flood@N, hostile-trickle@N,\n"
      << "  stall-in-frame@N, undecodable@N\n"
      << "(N: frame number, default 1; flood, hostile-trickle and undecodable go on until the client leaves).\n"
      << "Control file lines: fault rules as for --fault, and \"set KEY=VALUE\" with KEY alarm, motion,\n"
      << "video-loss, retr-state, camera-state (a number, or \"none\"), no-picture-every, backup-notice (0|1).\n";
  return out.str();
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error, bool& help) {
  Options options;
  // Cleared first, so `help` is true only when --help was met.
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    const OptionSpec* found = nullptr;
    for (const auto& spec : optionTable()) {
      if (spec.name == name) found = &spec;
    }
    if (!found) {
      error = "unknown option " + std::string(name);
      return std::nullopt;
    }
    // --help returns at once with the options read so far; later arguments, the required-option
    // checks and the defaults below are all skipped.
    if (name == "--help") {
      help = true;
      return options;
    }
    std::string value;
    if (!found->argument.empty()) {
      // A flag has an empty argument and its setter gets an empty string; an option that needs an
      // argument but ends the command line fails here.
      if (i + 1 >= argc) {
        error = "option " + std::string(name) + " needs " + std::string(found->argument);
        return std::nullopt;
      }
      // The value is whatever word follows the name, even one beginning with "--", and i moves
      // past it so it is not read as an option.
      value = argv[++i];
    }
    if (!found->set(options, value)) {
      error = "bad value for " + std::string(name) + ": " + value;
      return std::nullopt;
    }
  }
  if (options.listenAddress.empty()) {
    error = "--listen is required";
    return std::nullopt;
  }
  if (!isLoopbackAddress(options.listenAddress)) {
    error = "refusing to listen on " + options.listenAddress + ": only 127.0.0.0/8 addresses are allowed";
    return std::nullopt;
  }
  for (const auto& extra : options.alsoListen) {
    if (!isLoopbackAddress(extra.address)) {
      error = "refusing to listen on " + extra.address + ": only 127.0.0.0/8 addresses are allowed";
      return std::nullopt;
    }
  }
  // password is optional so that "--password ''" counts as given while leaving it out does not.
  if (options.user.empty() || !options.password) {
    error = "--user and --password are required";
    return std::nullopt;
  }
  // The supervisor is inserted at the front with level 30, so after parsing accounts[0] is always
  // the --user account, even when --account options came first.
  options.accounts.insert(options.accounts.begin(), Account{options.user, *options.password, 30});
  // Defaults that depend on the model are applied once it is known: K41R when none was given, then
  // a multiChannel of -1 becomes 1 for recorder models and 0 otherwise.
  if (!options.model) options.model = findModel("K41R");
  if (options.multiChannel < 0) options.multiChannel = options.model->family == Family::Recorder ? 1 : 0;
  // The model's default masters apply only when neither --masters (even "none") nor --link-device
  // was given.
  if (!options.mastersGiven && !options.linkDevice) options.masters = defaultMasters(*options.model);
  return options;
}

}  // namespace tavix::devsim
