#include "platform/console_window.h"

namespace bftext {

bool is_console_of_its_own(unsigned long console_processes, bool streams_on_console,
                           bool under_wine) {
  return console_processes == 1 && streams_on_console && !under_wine;
}

bool show_result_in_own_window(Env& env, std::ostream& out, const std::string& result) {
  if (!env.console_of_its_own()) return false;
  out << '\n' << result << '\n';
  out.flush();
  env.wait_for_key(kCloseWindowPrompt);
  return true;
}

}  // namespace bftext
