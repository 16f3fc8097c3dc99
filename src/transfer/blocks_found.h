// The blocks as a run finds them: as the data file holds them now, and as
// bftext first found them (kOriginalFile). Each file is read at most once in
// the run, when first asked for, and every step that asks later gets the
// same bytes.
#ifndef BFTEXT_TRANSFER_BLOCKS_FOUND_H_
#define BFTEXT_TRANSFER_BLOCKS_FOUND_H_

#include <string>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "transfer/block_record.h"
#include "transfer/data_file_read.h"

namespace bftext {

class BlocksFound {
 public:
  // Reads nothing yet. The data file is opened in `mode`: kReadExisting, or
  // kReadWriteExisting for a run that writes through data_file().
  explicit BlocksFound(Env& env, OpenMode mode = OpenMode::kReadExisting);

  BlocksFound(const BlocksFound&) = delete;
  BlocksFound& operator=(const BlocksFound&) = delete;

  // Sets `*bytes` to `block` as the data file holds it, fewer bytes where the
  // file ends first. Fails on a fault of the open or the read.
  Status data_bytes(const Block& block, std::string* bytes);

  // Like data_bytes(), but a data file that ends inside the block fails as
  // damaged, "loc_UK_cmn.bf: it ends inside block N".
  Status data_block(const Block& block, std::string* bytes);

  // The data file as read, for a write through it (write_blocks_journaled());
  // null, with `*status` set to why, when it could not be read.
  DataFileRead* data_file(Status* status);

  // How reading kOriginalFile went (not found when there is none); `*record`
  // is set to what it holds.
  const Status& original_record(const BlockRecord** record);

  // Sets `*bytes` to `block` as first found, checked against the data file
  // (original_block_of()). Fails, naming the record, as that says.
  Status original_block(const Block& block, std::string* bytes);

 private:
  void read_data();
  void read_original();

  Env& env_;
  OpenMode mode_;
  bool data_read_ = false;
  Status data_status_;
  DataFileRead data_;
  bool original_read_ = false;
  Status original_status_;
  BlockRecord original_;
};

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_BLOCKS_FOUND_H_
