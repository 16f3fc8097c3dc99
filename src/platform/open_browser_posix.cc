#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "platform/open_browser.h"

extern char** environ;

namespace bftext {

Status open_in_browser(const std::string& url) {
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {&program[0], &address[0], nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (error != 0) {
    return Status::error(std::string("cannot start xdg-open: ") + std::strerror(error));
  }
  // Reaped in the background, so that no zombie stays while the server runs.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return Status();
}

}  // namespace bftext
