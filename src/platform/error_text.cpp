#include "platform/error_text.h"

#include <system_error>

namespace tavix::platform {

std::string errorText(int error) { return std::generic_category().message(error); }

}  // namespace tavix::platform
