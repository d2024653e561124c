/*
 * Looks up section sizes by name and answers which sections each model family keeps, using the
 * constant tables from the header.
 */
#include "section_table.h"

#include <algorithm>

namespace tavix::devsim {

const SectionSpec* findSection(std::string_view name) {
  for (const auto& s : kSections) {
    // The table is searched in order; a pointer into the static table is returned, valid for the
    // whole run.
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::span<const std::string_view> allOrder(Family family) {
  if (family == Family::Recorder) return kAllOrderRecorder;
  return kAllOrderCamera;
}

bool familyHasSection(Family family, std::string_view name) {
  // ONLINE is in neither order list, yet every family keeps it.
  if (name == "ONLINE") return true;
  auto order = allOrder(family);
  return std::find(order.begin(), order.end(), name) != order.end();
}

}  // namespace tavix::devsim
