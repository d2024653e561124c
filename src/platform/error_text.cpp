#include "platform/error_text.h"

#include <system_error>

namespace tavix::platform {

std::string errorText(int error) {
  return error == kNotRegularFileError ? "Not a regular file" : std::generic_category().message(error);
}

}  // namespace tavix::platform
