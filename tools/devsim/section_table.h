#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "model_table.h"

namespace tavix::devsim {

struct SectionSpec {
  std::string_view name;
  std::size_t size;
};

// The configuration sections by option number; ONLINE is a list of 24-byte entries of
// up to 240 bytes. "ALL" is not a section of its own.
inline constexpr SectionSpec kSections[] = {
    {"INF", 44},   {"IP", 24},      {"SECURE", 196}, {"DNS", 12},     {"SMTP", 440},   {"FTP", 104},
    {"PPPOE", 68}, {"SYSTEM", 36},  {"SNTP", 36},    {"IMG", 12},     {"RS485", 124},  {"ALARM", 24},
    {"ONLINE", 240}, {"DVRLIVE", 772}, {"DVROSD", 20}, {"DVRREC", 132}, {"PERI", 16},
};

// What the all-sections reply holds before ONLINE, per family.
inline constexpr std::string_view kAllOrderCamera[] = {"INF",  "IP",   "SECURE", "DNS",   "SMTP",  "FTP", "PPPOE",
                                                       "SYSTEM", "SNTP", "IMG",    "RS485", "ALARM", "PERI"};
inline constexpr std::string_view kAllOrderRecorder[] = {"INF",   "IP",    "SECURE",  "DNS",    "SMTP",
                                                         "FTP",   "PPPOE", "SYSTEM",  "SNTP",   "IMG",
                                                         "RS485", "ALARM", "DVRLIVE", "DVROSD", "DVRREC"};

const SectionSpec* findSection(std::string_view name);

std::span<const std::string_view> allOrder(Family family);

// Whether a model of the family keeps the section (recorders have no PERI, the others
// no DVRLIVE, DVROSD or DVRREC).
bool familyHasSection(Family family, std::string_view name);

}  // namespace tavix::devsim
