// The blocks as the first change in a folder found them, from the record that
// change kept beside the data file (kOriginalFile).
#ifndef BFTEXT_TRANSFER_ORIGINAL_BLOCKS_H_
#define BFTEXT_TRANSFER_ORIGINAL_BLOCKS_H_

#include <cstdint>
#include <string>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "transfer/block_record.h"

namespace bftext {

// What a run found of the data file for checking the record against it: its
// size, or `status`, why it could not open or size it; its identity
// (data_file_identity()), or `identity`, why it could not read it.
struct DataFileFacts {
  Status status;
  std::uint64_t size = 0;
  Status identity;
  std::uint32_t id = 0;
};

// Sets `*bytes` to the whole of `block` as first found, from `record`, which
// reading kOriginalFile gave as `read` says, once it is checked against the
// data file of `data`. Fails, naming the record, when there is none, it
// cannot be read, it is damaged or it lacks the block; or when the data file
// is missing or not of the size and identity it was made for.
Status original_block_of(Env& env, const Status& read, const BlockRecord& record,
                         const DataFileFacts& data, const Block& block,
                         std::string* bytes);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_ORIGINAL_BLOCKS_H_
