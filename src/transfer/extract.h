// The extraction stage: both blocks of the data file are copied out into
// their extracted block images.
#ifndef BFTEXT_TRANSFER_EXTRACT_H_
#define BFTEXT_TRANSFER_EXTRACT_H_

#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/status.h"
#include "transfer/blocks_found.h"

namespace bftext {

// Reads the 2637 bytes of block 1 and the 74060 bytes of block 2 of
// "loc_UK_cmn.bf" as text and writes every character they deliver to
// "org.txt" and "org2.txt", which then hold the blocks' bytes.
// Both blocks are read and checked before either image is written: when the
// data file is missing, unreadable or too short, or a block gives fewer
// characters than its write count, returns that fault and leaves both images
// as they were. The data file is only read: a read-only one will do. With
// `original`, the blocks come from the record of the blocks as first found
// instead (kOriginalFile); refused likewise when there is none or it does not
// fit the data file. On success sets `*chars`, when given, to the characters
// written to each image, in the order of kBlocks.
Status extract_blocks(Env& env, bool original = false,
                      std::vector<std::string>* chars = nullptr);

// Like extract_blocks() above, with the blocks from `found`, which a note
// after it (applied_build_note()) can use again.
Status extract_blocks(Env& env, BlocksFound& found, bool original,
                      std::vector<std::string>* chars);

// When the blocks that an extraction read (`chars`, as extract_blocks() sets
// them) differ from those first found here, says which images it filled with
// the translated build and how to get the texts as first found; empty
// otherwise, or when that cannot be told.
std::string applied_build_note(Env& env, const std::vector<std::string>& chars);

// Like applied_build_note() above, with the blocks as first found from `found`.
std::string applied_build_note(BlocksFound& found, const std::vector<std::string>& chars);

// extract_blocks() in the current directory of the real file system: the
// extraction stage under its own name (the verbs call extract_blocks()).
Status read_file();

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_EXTRACT_H_
