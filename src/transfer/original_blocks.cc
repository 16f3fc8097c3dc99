#include "transfer/original_blocks.h"

#include "io/input_file.h"
#include "transfer/data_file.h"
#include "transfer/journal.h"

namespace bftext {

namespace {

// Checks `record`, read as `read` says, against the data file of `data`, as
// original_block_of() says.
Status check_record(Env& env, const Status& read, const BlockRecord& record,
                    const DataFileFacts& data) {
  const std::string record_file = record_path(env, kOriginalFile);
  if (read.is_not_found()) {
    return Status::not_found(record_file + ": not found: bftext has not written into " +
                             kDataFile +
                             " in this folder, so its blocks are as first found "
                             "('bftext extract' copies them)");
  }
  if (!read.ok()) return read;
  if (data.status.is_not_found()) {
    return Status::not_found(std::string(kDataFile) + ": not found" +
                             next_step_for(kDataFile));
  }
  if (!data.status.ok()) return data.status;
  if (data.size != record.data_file_size) {
    return Status::error(std::string(kDataFile) + ": it is " + std::to_string(data.size) +
                         " bytes long, but " + record_file + " was made when it was " +
                         std::to_string(record.data_file_size));
  }
  if (!data.identity.ok()) return data.identity;
  if (record.has_data_file_id && record.data_file_id != data.id) {
    return Status::error(record_file +
                         ": it was made for another data file: the bytes "
                         "around the blocks of " +
                         std::string(kDataFile) + " are not those it was made for");
  }
  return Status();
}

}  // namespace

Status original_block_of(Env& env, const Status& read, const BlockRecord& record,
                         const DataFileFacts& data, const Block& block,
                         std::string* bytes) {
  bytes->clear();
  Status status = check_record(env, read, record, data);
  if (!status.ok()) return status;
  for (const RangeRecord& range : record.ranges) {
    if (range.offset == block.begin &&
        range.old_bytes.size() == static_cast<std::size_t>(block.read_count)) {
      *bytes = range.old_bytes;
      return Status();
    }
  }
  return Status::error(record_path(env, kOriginalFile) + ": it does not hold block " +
                       std::to_string(block.number) + "; it is incomplete or damaged");
}

}  // namespace bftext
