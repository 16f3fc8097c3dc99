// The blocks as the first change in a folder found them, from the record that
// change kept beside the data file (kOriginalFile).
#ifndef BFTEXT_TRANSFER_ORIGINAL_BLOCKS_H_
#define BFTEXT_TRANSFER_ORIGINAL_BLOCKS_H_

#include <string>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// Sets `*bytes` to the whole of `block` as first found. Fails, naming the
// record, when there is none, it cannot be read, it is damaged or it lacks the
// block; or when the data file is missing or not of the size it was made for.
Status read_original_block(Env& env, const Block& block, std::string* bytes);

// Sets `*bytes` to every block of kBlocks as first found, in their order,
// reading and checking the record once. Fails as read_original_block() does
// for any block.
Status read_original_blocks(Env& env, std::vector<std::string>* bytes);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_ORIGINAL_BLOCKS_H_
