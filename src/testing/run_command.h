// Runs a program for a test, the one piece of test support that differs by platform.
#ifndef BFTEXT_TESTING_RUN_COMMAND_H_
#define BFTEXT_TESTING_RUN_COMMAND_H_

#include <string>
#include <vector>

namespace bftext {

// Runs `command` (program, then arguments) in the working directory with its
// standard streams redirected to the three files; returns its exit status, or
// -1 when it could not be run or did not exit normally. The output files hold
// what the program wrote, without the CR that Windows adds before each LF.
int run_command(const std::vector<std::string>& command, const std::string& in_path,
                const std::string& out_path, const std::string& err_path);

}  // namespace bftext

#endif  // BFTEXT_TESTING_RUN_COMMAND_H_
