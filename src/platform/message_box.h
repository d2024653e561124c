#pragma once

#include <functional>
#include <string_view>

namespace tavix::platform {

// Shows a message to the user as a modal box. Runtime code builds without windows, so
// the GUI installs the real box through the sink; until then the text goes to the
// diagnostic sink. Tests install a recording sink.
void showMessageBox(std::string_view text);

using MessageBoxSink = std::function<void(std::string_view text)>;
void setMessageBoxSink(MessageBoxSink sink);

}  // namespace tavix::platform
