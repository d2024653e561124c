#pragma once

#include <string_view>

namespace tavix::devsim {

enum class Family { Recorder, K47R, P20T, H6N };

struct ModelInfo {
  std::string_view name;
  Family family;
  int channels;
  int searchType;  // device type code of its answer to the UDP search
};

// The models the simulator can play, with the number of video channels each has. A recorder
// answers the search as the MPEG4 DVR of its channel count (87 16CH, 85 8CH, 83 4CH); the
// others as a video server (50), the type the device search may change and reset.
inline constexpr ModelInfo kModels[] = {
    {"K41R", Family::Recorder, 16, 87}, {"K43R", Family::Recorder, 8, 85}, {"K45R", Family::Recorder, 4, 83},
    {"K47R", Family::K47R, 2, 50},      {"P20T", Family::P20T, 1, 50},     {"H61N", Family::H6N, 1, 50},
    {"H63N", Family::H6N, 1, 50},       {"H65N", Family::H6N, 1, 50},
};

const ModelInfo* findModel(std::string_view name);

// Four-character firmware versions compare character by character: <0 when `a` is older.
int compareFirmware(std::string_view a, std::string_view b);

// The PPPOE section uses its newer layout from "1052" on recorders and "1007" elsewhere.
bool usesNewPppoeLayout(const ModelInfo& model, std::string_view firmware);

}  // namespace tavix::devsim
