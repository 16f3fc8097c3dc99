// bftext-reinsert: writes "unformated01.txt" and "unformated02.txt" of the
// current directory into the blocks of "loc_UK_cmn.bf". Arguments are ignored.
#include <iostream>

#include "platform/allocator_tuning.h"
#include "transfer/reinsert_program.h"

int main() {
  bftext::tune_allocator_for_large_blocks();
  bftext::Env& env = *bftext::Env::Default();
  env.open_closed_standard_streams();
  env.use_utf8_console();
  const bftext::ReinsertProgramRun run = bftext::run_reinsert_program(env);
  std::cerr << run.err << std::flush;
  std::cout << run.out << run.ending.text << std::flush;
  if (run.ending.wait) env.wait_for_key(bftext::kCloseWindowPrompt);
  return run.exit_status;
}
