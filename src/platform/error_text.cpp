/*
 * Turns an error number into text: the two program-defined codes get fixed words, and any other
 * gets the generic category's message.
 */
#include "platform/error_text.h"

#include <system_error>

namespace tavix::platform {

std::string errorText(int error) {
  switch (error) {
    case kNotRegularFileError: return "Not a regular file";
    case kChangedWhileReadError: return "Changed while it was read";
    default: return std::generic_category().message(error);
  }
}

}  // namespace tavix::platform
