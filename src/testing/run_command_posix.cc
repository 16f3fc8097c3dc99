/*
 * Spawns the program with the three files opened as its descriptors 0, 1 and 2, then waits for it
 * to end.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "testing/run_command.h"

// POSIX leaves this declaration to the program; passing it on gives the child the test's
// environment.
extern char** environ;

namespace bftext {

int run_command(const std::vector<std::string>& command, const std::string& in_path,
                const std::string& out_path, const std::string& err_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  // posix_spawn() wants non-const pointers; these point into `command`, and a null must end the
  // list.
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  // Does not search PATH, so command[0] must be a path.
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // Death by a signal also gives -1.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace bftext
