#pragma once

#include <span>
#include <string_view>

namespace tavix::devsim {

enum class Family { Recorder, K47R, P20T, H6N };

struct ModelInfo {
  std::string_view name;
  Family family;
  int channels;
};

// The models the simulator can play, with the number of video channels each has.
inline constexpr ModelInfo kModels[] = {
    {"K41R", Family::Recorder, 16}, {"K43R", Family::Recorder, 8}, {"K45R", Family::Recorder, 4},
    {"K47R", Family::K47R, 2},      {"P20T", Family::P20T, 1},     {"H61N", Family::H6N, 1},
    {"H63N", Family::H6N, 1},       {"H65N", Family::H6N, 1},
};

const ModelInfo* findModel(std::string_view name);

// Four-character firmware versions compare character by character: <0 when `a` is older.
int compareFirmware(std::string_view a, std::string_view b);

// The PPPOE section uses its newer layout from "1052" on recorders and "1007" elsewhere.
bool usesNewPppoeLayout(const ModelInfo& model, std::string_view firmware);

}  // namespace tavix::devsim
