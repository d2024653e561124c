#include "login/server_address.h"

#include <algorithm>
#include <vector>

#include "res/string_table.h"

namespace tavix::login {
namespace {

constexpr std::size_t kHostNameMax = 253;
constexpr std::size_t kLabelMax = 63;
constexpr unsigned kNotAnAddressText = 4134;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsIpv4Number(std::string_view part) {
  if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsDigit)) return false;
  if (part.size() > 1 && part.front() == '0') return false;
  int value = 0;
  for (char c : part) value = value * 10 + (c - '0');
  return value <= 255;
}

bool IsHostLabel(std::string_view label) {
  if (label.empty() || label.size() > kLabelMax || label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(), [](char c) { return IsLetter(c) || IsDigit(c) || c == '-'; });
}

// The pieces of the text between its dots.
std::vector<std::string_view> DottedParts(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t dot = text.find('.', from);
    parts.push_back(text.substr(from, dot == std::string_view::npos ? dot : dot - from));
    if (dot == std::string_view::npos) return parts;
    from = dot + 1;
  }
}

}  // namespace

bool IsServerAddress(std::string_view text) {
  const std::vector<std::string_view> parts = DottedParts(text);
  if (std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; }))
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), IsIpv4Number);
  return text.size() <= kHostNameMax && std::all_of(parts.begin(), parts.end(), IsHostLabel);
}

std::string NotAServerAddressText(std::string_view boxName) {
  return std::string(tavix::res::LoadStringText(kNotAnAddressText)) + "\n" + std::string(boxName);
}

}  // namespace tavix::login
