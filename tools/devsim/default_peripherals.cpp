/*
 * Builds a model's default list of bus masters from its family. Each entry pairs an id with a type
 * code.
 */
#include "default_peripherals.h"

#include <string_view>

namespace tavix::devsim {
namespace {

constexpr int kCameraType = 0;
constexpr int kPtzType = 8;

struct RecorderType {
  std::string_view model;
  int type;
};
// "16CH NETWORK DMR", "8CH NETWORK DMR", "4CH NETWORK DMR".
constexpr RecorderType kRecorderTypes[] = {{"K41R", 14}, {"K43R", 20}, {"K45R", 21}};

}  // namespace

std::vector<MasterDevice> defaultMasters(const ModelInfo& model) {
  std::vector<MasterDevice> masters;
  switch (model.family) {
    case Family::Recorder:
      for (const auto& r : kRecorderTypes) {
        // A recorder model missing from the table gets no entry for id 0 and lists only its
        // cameras.
        if (r.model == model.name) masters.push_back({0, r.type});
      }
      // Cameras take ids 1 through the channel count, so a 4-channel recorder adds ids 1-4.
      for (int channel = 1; channel <= model.channels; ++channel) masters.push_back({channel, kCameraType});
      break;
    case Family::K47R:
      masters = {{0, kPtzType}, {1, kCameraType}};
      break;
    case Family::P20T:
    case Family::H6N:
      masters = {{0, kCameraType}};
      break;
  }
  return masters;
}

}  // namespace tavix::devsim
