// Writing the blocks of the data file so that no crash, kill or failure can
// leave them mixed. Before the first byte of the data file is written, the
// bytes about to be overwritten go into a journal beside it, made durable;
// the new bytes are then written through one open of the data file and made
// durable, and the journal becomes the undo record of the change. A journal
// found at the start of a run is a write that was interrupted: one that
// belongs to the data file is finished when the data file holds its new
// bytes and undone from otherwise; any other is kept and named.
#ifndef BFTEXT_TRANSFER_JOURNAL_H_
#define BFTEXT_TRANSFER_JOURNAL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/status.h"
#include "transfer/block_record.h"
#include "transfer/data_file_read.h"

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
// the bytes that were overwritten. The data file is written only while the
// journal is in place. On a failure before the journal becomes the undo
// record, the blocks are put back and the message says so or, should that
// fail too, that the next run puts them back from the journal; on a failure
// of the rename that took place all the same, that the change is made. The
// rename is not synced: a run that finds the journal again finishes it.
Status write_blocks_journaled(Env& env, const std::vector<BlockBytes>& blocks,
                              const std::string& change);

// Like write_blocks_journaled() above, but through the data file as `*data`
// read it earlier in the run: the journal keeps the bytes that were read
// (and checked), and the write goes through the same open.
Status write_blocks_journaled(Env& env, DataFileRead* data,
                              const std::vector<BlockBytes>& blocks,
                              const std::string& change);

// Finishes what an interrupted write left. A journal that belongs to the
// data file (the size it was made for; every byte of its ranges as before or
// as after its write; not a copy of the undo record) becomes the undo record
// when every range holds exactly its new bytes (the data file, then the name
// made durable), and is put back and removed otherwise; one cut short while
// the blocks are as the last change left them is removed; `*report` then
// says so. Any other journal is kept: when `writes`, this fails saying what
// to do; otherwise `*report` says it is kept. With no journal, does nothing
// and clears `*report`. Fails, keeping the journal, when the data file cannot
// be read or written; fails saying the change is kept when only the folder
// sync after the rename fails.
Status recover_interrupted_write(Env& env, bool writes, std::string* report);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_JOURNAL_H_
