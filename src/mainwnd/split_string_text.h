#pragma once

#include <QString>

#include "platform/types.h"

namespace tavix::mainwnd {

// One half of a two-part string ("TURBO_ON$TURBO_OFF"): the first, or the second.
QString SplitStringPart(WORD id, bool second);

}  // namespace tavix::mainwnd
