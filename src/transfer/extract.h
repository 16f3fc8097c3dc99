// The extraction stage: both blocks of the data file are copied out into
// their extracted block images.
#ifndef BFTEXT_TRANSFER_EXTRACT_H_
#define BFTEXT_TRANSFER_EXTRACT_H_

#include "io/env.h"
#include "io/status.h"

namespace bftext {

// Reads the 2637 bytes of block 1 and the 74060 bytes of block 2 of
// "loc_UK_cmn.bf" as text and writes every character they deliver to
// "org.txt" and "org2.txt", which then hold the blocks' bytes.
// Both blocks are read and checked before either image is written: when the
// data file is missing, not writable or too short, or a block gives fewer
// characters than its write count, returns that fault and leaves both images
// as they were.
Status extract_blocks(Env& env);

// extract_blocks() in the current directory of the real file system.
Status read_file();

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_EXTRACT_H_
