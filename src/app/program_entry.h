// The program's entry: the single-instance check, start-up, the message
// loop and the tear-down. Returns the process exit code.
#pragma once

#include "platform/user/window_types.h"

int program_entry(HINSTANCE instance, int show_command);

// The message loop: until WM_QUIT, whose wParam it returns.
int run_message_loop();
