#include "io/console_window.h"

namespace bftext {

bool show_result_in_own_window(Env& env, std::ostream& out, const std::string& result) {
  if (!env.console_of_its_own()) return false;
  out << '\n' << result << '\n';
  out.flush();
  env.wait_for_key(kCloseWindowPrompt);
  return true;
}

}  // namespace bftext
