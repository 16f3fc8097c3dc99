#include "transfer/blocks_found.h"

#include "transfer/data_file.h"
#include "transfer/journal.h"
#include "transfer/original_blocks.h"

namespace bftext {

BlocksFound::BlocksFound(Env& env, OpenMode mode) : env_(env), mode_(mode) {}

void BlocksFound::read_data() {
  if (data_read_) return;
  data_read_ = true;
  data_status_ = read_data_file(env_, mode_, &data_);
}

void BlocksFound::read_original() {
  if (original_read_) return;
  original_read_ = true;
  original_status_ = read_record(env_, record_path(env_, kOriginalFile), &original_);
}

Status BlocksFound::data_bytes(const Block& block, std::string* bytes) {
  bytes->clear();
  read_data();
  if (!data_status_.ok()) return data_status_;
  bytes_read_at(data_, block.begin, static_cast<std::size_t>(block.read_count), bytes);
  return Status();
}

Status BlocksFound::data_block(const Block& block, std::string* bytes) {
  Status status = data_bytes(block, bytes);
  if (!status.ok()) return status;
  if (bytes->size() < static_cast<std::size_t>(block.read_count)) {
    return Status::damaged(std::string(kDataFile) + ": it ends inside block " +
                           std::to_string(block.number));
  }
  return Status();
}

DataFileRead* BlocksFound::data_file(Status* status) {
  read_data();
  *status = data_status_;
  return data_status_.ok() ? &data_ : nullptr;
}

const Status& BlocksFound::original_record(const BlockRecord** record) {
  read_original();
  *record = &original_;
  return original_status_;
}

Status BlocksFound::original_block(const Block& block, std::string* bytes) {
  read_original();
  DataFileFacts facts;
  if (original_status_.ok()) {
    // The data file is read only for a record to check against it.
    read_data();
    facts.status = data_.sized ? Status() : data_status_;
    facts.size = data_.size;
    facts.identity = data_.sized ? data_status_ : Status();
    facts.id = data_.id;
  }
  return original_block_of(env_, original_status_, original_, facts, block, bytes);
}

}  // namespace bftext
