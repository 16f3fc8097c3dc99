// The reinsertion stage: the rebuilt block images go back into the data file,
// each at its block's start offset, in place.
#ifndef BFTEXT_TRANSFER_REINSERT_H_
#define BFTEXT_TRANSFER_REINSERT_H_

#include "io/env.h"
#include "io/status.h"

namespace bftext {

// Reads the first 2637 bytes of "unformated01.txt" and the first 74060 bytes
// of "unformated02.txt" as text and writes their first 2623 and 73865
// characters into "loc_UK_cmn.bf" at 25659488 and 25665375.
// Checks both images and the data file before writing: when an image is
// missing, delivers too few characters or holds more line breaks than its
// block has room for, or the data file is missing, not writable or too short,
// returns that fault and leaves the data file untouched.
Status reinsert_blocks(Env& env);

// reinsert_blocks() in the current directory of the real file system.
Status write_file();

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_REINSERT_H_
