#pragma once

#include <string_view>

namespace tavix::res {

// The program's user-facing texts by string id: messages (4001-4119) and captions and
// tooltips (8000-8607). Returns an empty view for an id the table does not hold.
std::string_view LoadStringText(unsigned id);

}  // namespace tavix::res
