#pragma once

#include <vector>

#include "model_table.h"
#include "options.h"

namespace tavix::devsim {

// The bus masters a model reports when the command line names none: a recorder lists
// itself (its network recorder type) and a camera per channel, the K47R a PTZ camera on
// channel 1 and a camera on channel 2, the single-channel servers their camera.
std::vector<MasterDevice> defaultMasters(const ModelInfo& model);

}  // namespace tavix::devsim
