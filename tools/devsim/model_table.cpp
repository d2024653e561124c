/*
 * Looks up the simulated models by name and compares four-character firmware versions to choose
 * which PPPOE section layout a model uses.
 */
#include "model_table.h"

namespace tavix::devsim {

const ModelInfo* findModel(std::string_view name) {
  for (const auto& m : kModels) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

int compareFirmware(std::string_view a, std::string_view b) {
  return a.compare(b);
}

bool usesNewPppoeLayout(const ModelInfo& model, std::string_view firmware) {
  return compareFirmware(firmware, model.family == Family::Recorder ? "1052" : "1007") >= 0;
}

}  // namespace tavix::devsim
