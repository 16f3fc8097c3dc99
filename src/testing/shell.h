// Shell command lines for the tests that run only where there is /bin/sh.
#ifndef BFTEXT_TESTING_SHELL_H_
#define BFTEXT_TESTING_SHELL_H_

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "testing/test_files.h"

namespace bftext {

// Runs `command` with /bin/sh in the working directory for at most `seconds`;
// returns its exit status (124 when it ran out of time, -1 when it did not exit).
inline int shell(const std::string& command, int seconds) {
  int status = std::system(
      ("timeout " + std::to_string(seconds) + " sh -c '" + command + "'").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The built program `name`, quoted for a shell command line.
inline std::string bin(const std::string& name) {
  return "\"" + program_path(name) + "\"";
}

}  // namespace bftext

#endif  // BFTEXT_TESTING_SHELL_H_
