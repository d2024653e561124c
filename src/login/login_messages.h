#pragma once

// Messages the login window's threads and its Enter key post to it: WM_LOGIN_FAILED,
// WM_LOGIN_ANIMATE, WM_LOGIN_CONNECT and WM_LOGIN_SUCCESS, in the program's one table.
#include "platform/window_message_ids.h"
