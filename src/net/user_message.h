#pragma once

#include <functional>

// Shows a message box with a string-table text. The windows install the presenter
// (a worker's message is queued to the GUI thread); without one nothing is shown.
// Only string ids pass here, so no secret can reach a message box this way.
using UserMessagePresenter = std::function<void(unsigned stringId)>;
void SetUserMessagePresenter(UserMessagePresenter presenter);
void ShowUserMessage(unsigned stringId);
