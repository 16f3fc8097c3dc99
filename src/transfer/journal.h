// Writing the blocks of the data file so that no crash, kill or failure can
// leave them mixed. Before the first byte of the data file is written, the
// bytes about to be overwritten go into a journal beside it, made durable;
// the new bytes are then written through one open of the data file and made
// durable, and the journal becomes the undo record of the change. A journal
// found at the start of a run is a write that was interrupted: a complete one
// is undone from, an incomplete one (the data file was never touched) removed.
#ifndef BFTEXT_TRANSFER_JOURNAL_H_
#define BFTEXT_TRANSFER_JOURNAL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "io/env.h"
#include "io/status.h"
#include "transfer/block_record.h"

namespace bftext {

// The records beside the data file.
constexpr const char* kJournalFile = "loc_UK_cmn.bf.bftext-journal";
constexpr const char* kUndoFile = "loc_UK_cmn.bf.bftext-undo";
constexpr const char* kOriginalFile = "loc_UK_cmn.bf.bftext-original";

// Bytes to be written into the data file at `offset`, exactly as they go there.
struct BlockBytes {
  std::int64_t offset = 0;
  std::string bytes;
};

// The old bytes of every range of `record`, as blocks to write back.
std::vector<BlockBytes> old_blocks(const BlockRecord& record);

// Writes `blocks` into the data file through the journal; `change` names the
// change in messages and records ("reinsertion", "undo", "restore"). The first
// change in a folder also keeps both whole blocks as it finds them in
// kOriginalFile, which is never replaced. On success the undo record holds
// the bytes that were overwritten. On failure nothing is left changed: the
// message says whether the blocks were put back, or, should that fail too,
// that the next run puts them back from the journal.
Status write_blocks_journaled(Env& env, const std::vector<BlockBytes>& blocks,
                              const std::string& change);

// Finishes what an interrupted write left: with a complete journal, puts the
// old bytes back into the data file and removes the journal, and sets
// `*report` to say so; an incomplete journal is removed. With no journal,
// does nothing and clears `*report`. Fails, keeping the journal, when the
// data file cannot be written or its size is not the one in the journal.
Status recover_interrupted_write(Env& env, std::string* report);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_JOURNAL_H_
