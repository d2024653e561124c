#pragma once

#include <QImage>

#include <map>
#include <string>
#include <string_view>

namespace tavix::skingen {

// The pictures of the skin by the name the windows load them by ("BMP\\power.bmp").
class SkinSet {
 public:
  // Adds a picture; a name added twice must come with the same size and pixels, since
  // several tables may name one file.
  void add(std::string_view name, const QImage& image);
  const std::map<std::string, QImage>& pictures() const { return pictures_; }

 private:
  std::map<std::string, QImage> pictures_;
};

// Draws one group of pictures into the set.
using GroupRenderer = void (*)(SkinSet&);

// Registers a picture group; the generator draws every group in name order. Call it
// from a namespace-scope initialiser in the group's file:
//   [[maybe_unused]] const bool kRegistered = RegisterGroup("login", &RenderLoginPictures);
bool RegisterGroup(std::string_view name, GroupRenderer render);

// Draws every registered group.
SkinSet RenderAllGroups();

}  // namespace tavix::skingen
