#include "platform/console_window.h"

namespace bftext {

bool is_console_of_its_own(unsigned long console_processes, bool streams_on_console,
                           bool under_wine) {
  return console_processes == 1 && streams_on_console && !under_wine;
}

WindowEnding own_window_ending(Env& env, const std::string& result) {
  if (!env.console_of_its_own()) return WindowEnding();
  return {"\n" + result + "\n", true};
}

}  // namespace bftext
