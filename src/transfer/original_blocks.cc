#include "transfer/original_blocks.h"

#include <cstdint>
#include <iterator>
#include <memory>

#include "io/input_file.h"
#include "io/input_limits.h"
#include "transfer/block_record.h"
#include "transfer/data_file.h"
#include "transfer/journal.h"

namespace bftext {

namespace {

// Reads the record of the blocks as first found into `*record` and checks it
// against the data file, as read_original_block() says.
Status read_checked_record(Env& env, BlockRecord* record_read) {
  BlockRecord& record = *record_read;
  const std::string record_file = record_path(env, kOriginalFile);
  Status status = read_record(env, record_file, &record);
  if (status.is_not_found()) {
    return Status::not_found(record_file + ": not found: bftext has not written into " +
                             kDataFile +
                             " in this folder, so its blocks are as first found "
                             "('bftext extract' copies them)");
  }
  if (!status.ok()) return status;
  std::uint64_t size = 0;
  std::unique_ptr<File> data;
  status = open_input(env, kDataFile, &data);
  if (status.ok()) status = data->size(&size);
  if (!status.ok()) return status;
  if (size != record.data_file_size) {
    return Status::error(std::string(kDataFile) + ": it is " + std::to_string(size) +
                         " bytes long, but " + record_file + " was made when it was " +
                         std::to_string(record.data_file_size));
  }
  std::uint32_t id = 0;
  status = data_file_identity(*data, size, &id);
  if (!status.ok()) return status;
  if (record.has_data_file_id && record.data_file_id != id) {
    return Status::error(record_file +
                         ": it was made for another data file: the bytes "
                         "around the blocks of " +
                         std::string(kDataFile) + " are not those it was made for");
  }
  return Status();
}

// Sets `*bytes` to `block` from `record`; fails when it lacks the block.
Status block_of(Env& env, const BlockRecord& record, const Block& block,
                std::string* bytes) {
  const std::string record_file = record_path(env, kOriginalFile);
  for (const RangeRecord& range : record.ranges) {
    if (range.offset == block.begin &&
        range.old_bytes.size() == static_cast<std::size_t>(block.read_count)) {
      *bytes = range.old_bytes;
      return Status();
    }
  }
  return Status::error(record_file + ": it does not hold block " +
                       std::to_string(block.number) + "; it is incomplete or damaged");
}

}  // namespace

Status read_original_block(Env& env, const Block& block, std::string* bytes) {
  bytes->clear();
  BlockRecord record;
  Status status = read_checked_record(env, &record);
  return status.ok() ? block_of(env, record, block, bytes) : status;
}

Status read_original_blocks(Env& env, std::vector<std::string>* bytes) {
  bytes->assign(std::size(kBlocks), std::string());
  BlockRecord record;
  Status status = read_checked_record(env, &record);
  for (std::size_t i = 0; status.ok() && i < std::size(kBlocks); ++i)
    status = block_of(env, record, kBlocks[i], &(*bytes)[i]);
  return status;
}

}  // namespace bftext
