// The reinsertion stage: the rebuilt block images go back into the data file,
// each at its block's start offset, in place.
#ifndef BFTEXT_TRANSFER_REINSERT_H_
#define BFTEXT_TRANSFER_REINSERT_H_

#include "io/env.h"
#include "io/status.h"

namespace bftext {

// Reads "unformated01.txt" and "unformated02.txt" as text and writes every
// character they deliver into "loc_UK_cmn.bf" at 25659488 and 25665375, each
// LF as CR LF. Checks both images and the data file before writing: when an
// image is missing, longer than its block, delivers fewer characters than its
// block's write count or takes more bytes than the block holds, or the data
// file is missing, not writable or too short, returns that fault and leaves
// the data file untouched.
Status reinsert_blocks(Env& env);

// reinsert_blocks() in the current directory of the real file system.
Status write_file();

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_REINSERT_H_
