// A program double-clicked in Explorer runs in a console window of its own,
// which closes the moment it ends: its messages would flash by unread. There
// it says its result in one line and waits for a key; anywhere else (a
// Command Prompt, a script, a terminal) it says nothing more.
#ifndef BFTEXT_PLATFORM_CONSOLE_WINDOW_H_
#define BFTEXT_PLATFORM_CONSOLE_WINDOW_H_

#include <string>

#include "platform/env.h"

namespace bftext {

// The decision behind Env::console_of_its_own() on Windows: true when
// `console_processes`, the processes attached to the console, is this one
// alone (Explorer made the console for it; a Command Prompt would be
// another), `streams_on_console`, the standard input and output are that
// console (not a file or a pipe), and not `under_wine`: Wine gives a program
// started from a terminal a console of one process too, which stays open.
bool is_console_of_its_own(unsigned long console_processes, bool streams_on_console,
                           bool under_wine);

// The prompt of the wait before the window closes.
constexpr const char* kCloseWindowPrompt = "Press any key to close this window.";

// How a run ends: the text it writes last on standard output, and whether it
// then waits for a key with kCloseWindowPrompt.
struct WindowEnding {
  std::string text;
  bool wait = false;
};

// When `env` says the program runs in a console window of its own, `result`
// as one line after an empty one, and a wait; otherwise no text and no wait.
WindowEnding own_window_ending(Env& env, const std::string& result);

}  // namespace bftext

#endif  // BFTEXT_PLATFORM_CONSOLE_WINDOW_H_
