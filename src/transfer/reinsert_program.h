// bftext-reinsert, the program a player double-clicks: the reinsertion in the
// working folder with no arguments, and what it says.
#ifndef BFTEXT_TRANSFER_REINSERT_PROGRAM_H_
#define BFTEXT_TRANSFER_REINSERT_PROGRAM_H_

#include <string>

#include "platform/console_window.h"
#include "platform/env.h"

namespace bftext {

// What a run of bftext-reinsert says, for its main to write.
struct ReinsertProgramRun {
  int exit_status = 0;  // 0 on success, 1 on a refusal
  std::string out;      // for standard output, before `ending`
  std::string err;      // for standard error: its lines start "bftext-reinsert: "
  WindowEnding ending;  // the result in a console window of its own, and its wait
};

// Takes the run's lock, then writes the folder's block images into the data
// file (reinsert_blocks()). Says nothing on success, "already installed" on
// `out` when a package's translation is there already, and a refusal on
// `err`; in a console window of its own, a line of the result in `ending`
// (for a refusal, in place of the message on `err`), and a wait for a key.
ReinsertProgramRun run_reinsert_program(Env& env);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_REINSERT_PROGRAM_H_
