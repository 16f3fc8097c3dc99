// A program double-clicked in Explorer runs in a console window of its own,
// which closes the moment it ends: its messages would flash by unread. There
// it says its result in one line and waits for a key; anywhere else (a
// Command Prompt, a script, a terminal) it says nothing more.
#ifndef BFTEXT_IO_CONSOLE_WINDOW_H_
#define BFTEXT_IO_CONSOLE_WINDOW_H_

#include <ostream>
#include <string>

#include "io/env.h"

namespace bftext {

// The prompt of the wait before the window closes.
constexpr const char* kCloseWindowPrompt = "Press any key to close this window.";

// When `env` says the program runs in a console window of its own, writes
// `result` as one line on `out` and waits for a key; otherwise does nothing.
// Returns whether it waited.
bool show_result_in_own_window(Env& env, std::ostream& out, const std::string& result);

}  // namespace bftext

#endif  // BFTEXT_IO_CONSOLE_WINDOW_H_
