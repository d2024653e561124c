/*
 * Keeps the device's configuration sections as byte images, built from the options at startup,
 * optionally replaced by files, and changed later by set(). The constructor creates a zero-filled
 * image of the table size for each section the model family keeps, then fills in identity,
 * address, account, PPPoE, system and alarm fields. ONLINE is never stored: it is built from the
 * sessions passed to get() or all(), unless a file gave fixed bytes. One mutex guards the images
 * and the ONLINE override.
 */
#include "section_store.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "section_table.h"

namespace tavix::devsim {
namespace {

// ONLINE entry: 16 bytes of user name, a 4-byte address, then one byte each for level, channel,
// resolution and quality.
constexpr std::size_t kOnlineEntryBytes = 24;

// At most width-1 bytes are written, so over a zero-filled image the field always keeps a
// terminating zero. A 16-byte field takes 15 characters of a 16-character name.
void putText(std::string& image, std::size_t offset, std::string_view text, std::size_t width) {
  auto n = std::min(text.size(), width - 1);
  image.replace(offset, n, text.substr(0, n));
}

void putSectionLe(std::string& image, std::size_t offset, std::uint32_t value, int bytes) {
  // Writes the low `bytes` bytes little-endian; webPort 8080 (0x1F90) in 2 bytes gives 0x90, 0x1F.
  for (int i = 0; i < bytes; ++i) image[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putAddress(std::string& image, std::size_t offset, const std::string& dotted) {
  in_addr address{};
  // An address that does not parse leaves the four bytes as they were, which is zero in a fresh
  // image.
  if (inet_pton(AF_INET, dotted.c_str(), &address) == 1) {
    std::memcpy(image.data() + offset, &address, 4);
  }
}

}  // namespace

SectionStore::SectionStore(const Options& options, std::uint16_t webPort) : family_(options.model->family) {
  for (const auto& spec : kSections) {
    // ONLINE is left out because online() builds it on demand. Sections outside the family's list
    // get no image, so get() reports them as absent.
    if (spec.name != "ONLINE" && familyHasSection(family_, spec.name)) {
      images_[std::string(spec.name)] = std::string(spec.size, '\0');
    }
  }
  putSectionLe(images_["INF"], 20, options.capability, 4);
  // The model name fills its 8 bytes without a terminator when it is that long.
  images_["INF"].replace(24, std::min<std::size_t>(options.infModel.size(), 8), options.infModel.substr(0, 8));

  auto& ip = images_["IP"];
  putAddress(ip, 4, options.listenAddress);
  putAddress(ip, 8, "255.0.0.0");
  putAddress(ip, 12, options.listenAddress);
  putSectionLe(ip, 16, webPort, 2);
  ip[23] = 4;

  auto& secure = images_["SECURE"];
  // The user limit stored in the image is capped at the five account slots.
  secure[2] = static_cast<char>(std::min(options.maxUsers, 5));
  // Only the first five accounts fit. Each takes a 16-byte name slot from 8, a 16-byte password
  // slot from 88 and one level byte from 168.
  for (std::size_t i = 0; i < options.accounts.size() && i < 5; ++i) {
    putText(secure, 8 + 16 * i, options.accounts[i].name, 16);
    putText(secure, 88 + 16 * i, options.accounts[i].password, 16);
    secure[168 + i] = static_cast<char>(options.accounts[i].level);
  }

  auto& pppoe = images_["PPPOE"];
  // The PPPoE user and password go in different places depending on the layout test;
  // section_body_mask masks the password at the matching offset.
  if (usesNewPppoeLayout(*options.model, options.firmware)) {
    putText(pppoe, 4, "pppuser", 32);
    putText(pppoe, 36, "ppppass", 32);
  } else {
    putText(pppoe, 36, "pppuser", 16);
    putText(pppoe, 52, "ppppass", 16);
  }

  putText(images_["SYSTEM"], 20, "DEVSIM", 16);
  auto& alarm = images_["ALARM"];
  alarm[2] = 1;
  putSectionLe(alarm, 6, family_ == Family::Recorder ? 5 : 3, 2);
}

bool SectionStore::loadFiles(const std::map<std::string, std::string>& files, std::string& error) {
  for (const auto& [name, path] : files) {
    // A file for a section the family lacks is refused, so all() never meets an image for a
    // section outside its order.
    if (!findSection(name) || !familyHasSection(family_, name)) {
      error = "section " + name + " is not kept by this model";
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot read " + path;
      return false;
    }
    // The file's bytes are kept at whatever length they have; only set() checks the table size.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::lock_guard lock(mutex_);
    if (name == "ONLINE") {
      onlineOverride_ = bytes;
    } else {
      images_[name] = bytes;
    }
  }
  return true;
}

// The caller must already hold mutex_, since this reads onlineOverride_.
std::string SectionStore::online(const std::vector<Session>& sessions) const {
  if (onlineOverride_) return *onlineOverride_;
  std::string bytes;
  for (const auto& s : sessions) {
    // The 240-byte limit allows at most 10 entries. After 10 entries the size is 240, and 240+24
    // exceeds the limit, so further sessions are left out.
    if (bytes.size() + kOnlineEntryBytes > 240) break;
    std::string entry(kOnlineEntryBytes, '\0');
    putText(entry, 0, s.user, 16);
    putAddress(entry, 16, s.peer);
    entry[20] = static_cast<char>(s.level);
    entry[21] = static_cast<char>(s.channel);
    entry[22] = static_cast<char>(s.resolution);
    entry[23] = static_cast<char>(s.quality);
    bytes += entry;
  }
  return bytes;
}

std::optional<std::string> SectionStore::get(const std::string& name, const std::vector<Session>& sessions) const {
  std::lock_guard lock(mutex_);
  // ONLINE is built fresh from the given sessions on each call, unless a file fixed its bytes.
  if (name == "ONLINE") return online(sessions);
  auto found = images_.find(name);
  if (found == images_.end()) return std::nullopt;
  return found->second;
}

std::string SectionStore::all(const std::vector<Session>& sessions) const {
  std::lock_guard lock(mutex_);
  std::string bytes;
  // at() requires an image for every name in the family's order; the constructor creates exactly
  // those.
  for (auto name : allOrder(family_)) bytes += images_.at(std::string(name));
  return bytes + online(sessions);
}

SetResult SectionStore::set(const std::string& name, const std::string& bytes) {
  const auto* spec = findSection(name);
  // The checks run in this order: a name the family lacks is Unknown, ONLINE is ReadOnly, then a
  // length other than the table size is WrongSize. SECURE with 195 bytes is therefore WrongSize,
  // and ONLINE of any length is ReadOnly.
  if (!spec || !familyHasSection(family_, name)) return SetResult::Unknown;
  if (name == "ONLINE") return SetResult::ReadOnly;
  if (bytes.size() != spec->size) return SetResult::WrongSize;
  std::lock_guard lock(mutex_);
  images_[name] = bytes;
  return SetResult::Ok;
}

}  // namespace tavix::devsim
