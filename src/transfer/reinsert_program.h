// bftext-reinsert, the program a player double-clicks: the reinsertion in the
// working folder with no arguments, and what it says.
#ifndef BFTEXT_TRANSFER_REINSERT_PROGRAM_H_
#define BFTEXT_TRANSFER_REINSERT_PROGRAM_H_

#include <ostream>

#include "platform/env.h"

namespace bftext {

// Takes the run's lock, then writes the folder's block images into the data
// file (reinsert_blocks()). Says nothing on success, "already installed" on
// `out` when a package's translation is there already, and a refusal on
// `err`; in a console window of its own, a line of the result on `out` too
// (for a refusal, in place of the message on `err`), then waits for a key.
// Returns 0 on success, 1 on a refusal.
int run_reinsert_program(Env& env, std::ostream& out, std::ostream& err);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_REINSERT_PROGRAM_H_
