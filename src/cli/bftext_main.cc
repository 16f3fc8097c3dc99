// bftext: the tool's verbs, each on the files of fixed names in the current
// directory. `bftext --help` lists them.
#include <iostream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "platform/allocator_tuning.h"

int main(int argc, char** argv) {
  bftext::tune_allocator_for_large_blocks();  // halves the CPU time of a short verb
  bftext::Env& env = *bftext::Env::Default();
  env.open_closed_standard_streams();
  env.use_utf8_console();
  std::vector<std::string> args(argv + 1, argv + argc);
  return bftext::run_bftext(env, args, std::cout, std::cerr);
}
