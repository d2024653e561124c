/*
 * Keeps a name-ordered table of picture-group renderers, filled by registrations during static
 * initialisation, and a SkinSet that collects pictures by file name. RenderAllGroups runs each
 * renderer in name order on one shared set.
 */
#include "skin_registry.h"

#include <stdexcept>

namespace tavix::skingen {
namespace {

// The function-local static is built on first use, so registrations from other files' initialisers
// find the map ready.
std::map<std::string, GroupRenderer>& Groups() {
  static std::map<std::string, GroupRenderer> groups;
  return groups;
}

}  // namespace

void SkinSet::add(std::string_view name, const QImage& image) {
  const QImage picture = image.convertToFormat(QImage::Format_RGB32);
  const auto [it, inserted] = pictures_.try_emplace(std::string(name), picture);
  if (!inserted && it->second != picture)
    throw std::runtime_error("two different pictures named " + std::string(name));
}

bool RegisterGroup(std::string_view name, GroupRenderer render) {
  return Groups().emplace(std::string(name), render).second;
}

SkinSet RenderAllGroups() {
  SkinSet set;
  for (const auto& [name, render] : Groups()) render(set);
  return set;
}

}  // namespace tavix::skingen
