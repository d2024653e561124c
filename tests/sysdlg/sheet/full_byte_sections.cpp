/*
 * Builds configuration section images with no zero byte, writes the ones a device family keeps
 * into a folder, and assembles the simulator's command line for them. The bytes depend only on
 * size and fill, so FullByteImage can rebuild exactly what FullByteArgs wrote for comparison.
 * FullByteDevices lists the devices these images are served to, and IsFullByteRecorder decides
 * which family's sections and recorder values apply.
 */
#include "sysdlg/sheet/full_byte_sections.h"

#include <fstream>

namespace tavix::test {
namespace {

// One section the simulator can serve, with its byte size and the families that keep it.
struct Section {
  std::string_view name;
  std::size_t size;
  bool recorder;  // kept by recorders
  bool others;    // kept by K47R, P20T and the H6N family
};

// Recorders keep every section except PERI. The other families keep every section except the three
// DVR ones.
constexpr Section kSections[] = {
    {"IP", 24, true, true},        {"SECURE", 196, true, true}, {"DNS", 12, true, true},    {"SMTP", 440, true, true},
    {"FTP", 104, true, true},      {"PPPOE", 68, true, true},   {"SYSTEM", 36, true, true}, {"SNTP", 36, true, true},
    {"IMG", 12, true, true},       {"RS485", 124, true, true},  {"ALARM", 24, true, true},  {"ONLINE", 240, true, true},
    {"DVRLIVE", 772, true, false}, {"DVROSD", 20, true, false}, {"DVRREC", 132, true, false}, {"PERI", 16, false, true},
};

// 0xE9 0x80 0xC3 0xFE ... : a lead byte never followed by the continuations it needs.
constexpr unsigned char kHigh[] = {0xE9, 0xFF, 0x80, 0xC3, 0xFE, 0xA0, 0xBF, 0xF5};
// Printable bytes with no zero, repeated cyclically to fill a section.
constexpr std::string_view kLetters = "Zy9Xw8Vu7Ts6Rq5Po4Nm3Lk2Ji1Hg0Fe~Dc}Ba{";

// The recorders' date and record-settings values: just outside what each control shows, or at the
// top of what the reply keeps.
struct ReplyValue {
  const char* key;
  int justOutside;
  int top;
};
// FullByteArgs passes justOutside with Letters and top with High.
constexpr ReplyValue kReplyValues[] = {
    {"YEAR", 1700, 65535},       {"MONTH", 13, 65535},          {"DAY", 32, 65535},          {"HOUR", 24, 65535},
    {"MINUTE", 60, 65535},       {"SECOND", 60, 65535},         {"FORMAT", 3, 255},          {"DAYLIGHTSAVING", 2, 255},
    {"STARTWEEKINDEX", 5, 255},  {"STARTDAYOFWEEK", 7, 255},    {"STARTMONTH", 12, 255},     {"STARTHOUR", 24, 255},
    {"STARTMINUTE", 60, 255},    {"ENDWEEKINDEX", 5, 255},      {"ENDDAYOFWEEK", 7, 255},    {"ENDMONTH", 12, 255},
    {"ENDHOUR", 24, 255},        {"ENDMINUTE", 60, 255},        {"ADJUSTHOUR", 24, 255},     {"ADJUSTMINUTE", 60, 255},
    {"MANUAL", 2, 255},          {"EVENT", 2, 255},             {"TIMER", 2, 255},           {"VIDEOTYPE", 2, 255},
    {"RECMODE", 3, 255},         {"MANUALRATETYPE", 9, 255},    {"MOTIONRATETYPE", 9, 255},  {"TIMERRATETYPE", 9, 255},
    {"OVERWRITE", 2, 255},       {"QUALITY", 99, 255},          {"RECORDFIX", 2, 255}};

}  // namespace

// Byte i is the pattern's byte at i modulo its length. For a 10-byte High section, bytes 8 and 9
// wrap around to 0xE9 and 0xFF.
std::vector<unsigned char> FullByteSection(std::size_t size, ByteFill fill) {
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = fill == ByteFill::High ? kHigh[i % std::size(kHigh)] : static_cast<unsigned char>(kLetters[i % kLetters.size()]);
  return bytes;
}

// Looks the section up by name and rebuilds its bytes at the table's size. An unknown name returns
// an empty string.
std::string FullByteImage(std::string_view section, ByteFill fill) {
  for (const Section& s : kSections)
    if (s.name == section) {
      const auto bytes = FullByteSection(s.size, fill);
      return std::string(bytes.begin(), bytes.end());
    }
  return {};
}

bool IsFullByteRecorder(const FullByteDevice& device) {
  // Only these three model names count as recorders.
  return device.model == "K41R" || device.model == "K43R" || device.model == "K45R";
}

const std::vector<FullByteDevice>& FullByteDevices() {
  // Recorder gates: "1027" (mail-from extension in SNTP), "1052" (PPPoE layout), "1058" (recorder
  // pages), "3000" (IP bit rate). The others: "1003" (mail-from extension in SYSTEM), "1007" (PPPoE
  // layout, K47R log), "1010" (K47R channel names).
  static const std::vector<FullByteDevice> devices = [] {
    std::vector<FullByteDevice> list;
    for (const char* firmware : {"1026", "1051", "1057", "1058", "3000"}) {
      list.push_back({"K41R", firmware, {}});
      list.push_back({"K45R", firmware, {"--multich", "0"}});
    }
    for (const char* firmware : {"1002", "1006", "1009", "1010"}) list.push_back({"K47R", firmware, {}});
    for (const char* model : {"P20T", "H61N"})
      for (const char* firmware : {"1002", "1006", "1007"}) list.push_back({model, firmware, {}});
    return list;
  }();
  return devices;
}

std::vector<std::string> FullByteArgs(const FullByteDevice& device, ByteFill fill, const std::filesystem::path& folder) {
  // Model and firmware come first, then the device's extra arguments, then one "--section
  // NAME=path" pair per kept section.
  std::vector<std::string> args{"--model", device.model, "--firmware", device.firmware};
  args.insert(args.end(), device.extra.begin(), device.extra.end());
  const bool recorder = IsFullByteRecorder(device);
  for (const Section& s : kSections) {
    if (!(recorder ? s.recorder : s.others)) continue;
    const std::filesystem::path path = folder / std::string(s.name);
    const auto bytes = FullByteSection(s.size, fill);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the simulator is started from these arguments.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    args.insert(args.end(), {"--section", std::string(s.name) + "=" + path.string()});
  }
  // Only recorders get "--recorder-value KEY=value" pairs, one per kReplyValues entry.
  if (recorder)
    for (const ReplyValue& v : kReplyValues)
      args.insert(args.end(), {"--recorder-value", std::string(v.key) + "=" +
                                                       std::to_string(fill == ByteFill::High ? v.top : v.justOutside)});
  return args;
}

}  // namespace tavix::test
