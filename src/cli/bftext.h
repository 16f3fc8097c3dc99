// The bftext command: one verb per stage of the tool.
#ifndef BFTEXT_CLI_BFTEXT_H_
#define BFTEXT_CLI_BFTEXT_H_

#include <ostream>
#include <string>
#include <vector>

#include "platform/env.h"

namespace bftext {

constexpr int kExitOk = 0;
constexpr int kExitProblem = 1;  // a verb refused or found a problem
constexpr int kExitUsage = 2;    // a wrong command line

// Runs the command line `args` (without the program's name) on `env`. Help and
// the version go to `out`, messages to `err`, each starting with "bftext: ".
// In a console window of its own (double-clicked), says the result in a line
// and waits for a key before the window closes. Returns the exit status.
int run_bftext(Env& env, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err);

}  // namespace bftext

#endif  // BFTEXT_CLI_BFTEXT_H_
