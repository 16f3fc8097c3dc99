#include "transfer/journal.h"

#include <algorithm>
#include <memory>

#include "io/block_table.h"
#include "io/crc32.h"
#include "io/replacing_file.h"

namespace bftext {
namespace {

Status read_range(File& file, std::int64_t offset, std::size_t n, std::string* bytes) {
  bytes->assign(n, '\0');
  Status status = file.seek(static_cast<std::uint64_t>(offset));
  std::size_t have = 0;
  while (status.ok() && have < n) {
    std::size_t got = 0;
    status = file.read(&(*bytes)[have], n - have, &got);
    if (status.ok() && got == 0)
      status = Status::error(std::string(kDataFile) + ": cannot read: it ends early");
    have += got;
  }
  return status;
}

// Writes every block at its offset and makes them durable.
Status write_ranges(File& file, const std::vector<BlockBytes>& blocks) {
  Status status;
  for (const BlockBytes& block : blocks) {
    if (status.ok()) status = file.seek(static_cast<std::uint64_t>(block.offset));
    if (status.ok()) status = file.write(block.bytes.data(), block.bytes.size());
  }
  if (status.ok()) status = file.sync();
  return status;
}

std::string size_message(std::uint64_t size, const BlockRecord& record,
                         const std::string& record_file) {
  return std::string(kDataFile) + ": it is " + std::to_string(size) +
         " bytes long, but " + record_file + " was made when it was " +
         std::to_string(record.data_file_size);
}

// Puts the old bytes of `record` back into the data file, through an open of
// its own, once it has checked that the data file has the recorded size.
Status put_back(Env& env, const BlockRecord& record) {
  std::unique_ptr<File> data;
  Status status = env.open_file(kDataFile, OpenMode::kReadWriteExisting, &data);
  if (!status.ok()) return status;
  std::uint64_t size = 0;
  status = data->size(&size);
  if (status.ok() && size != record.data_file_size)
    status = Status::error(size_message(size, record, kJournalFile));
  if (status.ok()) status = write_ranges(*data, old_blocks(record));
  Status closed = data->close();
  return status.ok() ? closed : status;
}

// Removes the journal when it is there, durably.
Status drop_journal(Env& env) {
  if (!env.file_exists(kJournalFile)) return Status();
  Status status = env.remove_file(kJournalFile);
  if (status.ok()) status = env.sync_dir(".");
  return status;
}

// The first change in a folder keeps both whole blocks as it finds them.
Status keep_original(Env& env, File& data, const BlockRecord& journal,
                     const std::vector<BlockBytes>& blocks) {
  if (env.file_exists(kOriginalFile)) return Status();
  BlockRecord original;
  original.change = journal.change;
  original.data_file_size = journal.data_file_size;
  for (const Block& block : kBlocks) {
    RangeRecord range;
    range.offset = block.begin;
    Status status = read_range(
        data, block.begin, static_cast<std::size_t>(block.read_count), &range.old_bytes);
    if (!status.ok()) return status;
    std::string after = range.old_bytes;
    for (const BlockBytes& write : blocks) {
      std::int64_t from = std::max<std::int64_t>(write.offset, block.begin);
      std::int64_t to = std::min<std::int64_t>(
          write.offset + static_cast<std::int64_t>(write.bytes.size()), block.end);
      if (from < to) {
        after.replace(static_cast<std::size_t>(from - block.begin),
                      static_cast<std::size_t>(to - from),
                      write.bytes.substr(static_cast<std::size_t>(from - write.offset),
                                         static_cast<std::size_t>(to - from)));
      }
    }
    range.new_crc = crc32(after);
    original.ranges.push_back(range);
  }
  return replace_file_bytes(env, kOriginalFile, encode_record(original));
}

Status write_journal(Env& env, const BlockRecord& record) {
  std::unique_ptr<File> file;
  Status status = env.open_file(kJournalFile, OpenMode::kCreateExclusive, &file);
  if (!status.ok()) return status;
  std::string bytes = encode_record(record);
  status = file->write(bytes.data(), bytes.size());
  Status closed = file->close();
  if (status.ok()) status = closed;
  if (status.ok()) status = env.sync_dir(".");
  if (!status.ok()) env.remove_file(kJournalFile);
  return status;
}

// After `failure` at or after the first byte written into the data file.
Status roll_back(Env& env, const BlockRecord& record, const Status& failure) {
  bool journaled = env.file_exists(kJournalFile);
  Status status = put_back(env, record);
  if (status.ok()) status = drop_journal(env);
  if (status.ok()) {
    return Status::error(failure.message() + "; the blocks were put back as they were");
  }
  if (!journaled) {
    return Status::error(failure.message() + "; the " + record.change +
                         " stays made, since putting the blocks back failed too (" +
                         status.message() + ")");
  }
  return Status::error(failure.message() + "; putting the blocks back failed too (" +
                       status.message() +
                       "): the next run of bftext puts them back from " + kJournalFile);
}

}  // namespace

std::vector<BlockBytes> old_blocks(const BlockRecord& record) {
  std::vector<BlockBytes> blocks;
  for (const RangeRecord& range : record.ranges)
    blocks.push_back({range.offset, range.old_bytes});
  return blocks;
}

Status write_blocks_journaled(Env& env, const std::vector<BlockBytes>& blocks,
                              const std::string& change) {
  // One open of the data file reads what is about to be overwritten and writes.
  std::unique_ptr<File> data;
  Status status = env.open_file(kDataFile, OpenMode::kReadWriteExisting, &data);
  if (!status.ok()) return status;
  BlockRecord record;
  record.change = change;
  status = data->size(&record.data_file_size);
  if (!status.ok()) return status;
  for (const BlockBytes& block : blocks) {
    if (block.offset < 0 ||
        static_cast<std::uint64_t>(block.offset) + block.bytes.size() >
            record.data_file_size) {
      return Status::error(
          std::string(kDataFile) + ": it is " + std::to_string(record.data_file_size) +
          " bytes long; a write of " + std::to_string(block.bytes.size()) + " bytes at " +
          std::to_string(block.offset) + " would run past its end");
    }
    RangeRecord range;
    range.offset = block.offset;
    range.new_crc = crc32(block.bytes);
    status = read_range(*data, block.offset, block.bytes.size(), &range.old_bytes);
    if (!status.ok()) return status;
    record.ranges.push_back(range);
  }
  status = keep_original(env, *data, record, blocks);
  if (status.ok()) status = write_journal(env, record);
  if (!status.ok()) return Status::error(status.message() + "; nothing was written");

  // From here on the journal can put back whatever was written.
  status = write_ranges(*data, blocks);
  Status closed = data->close();
  if (status.ok()) status = closed;
  if (status.ok()) status = env.rename_file(kJournalFile, kUndoFile);
  if (status.ok()) status = env.sync_dir(".");
  if (!status.ok()) return roll_back(env, record, status);
  return Status();
}

Status recover_interrupted_write(Env& env, std::string* report) {
  report->clear();
  if (!env.file_exists(kJournalFile)) return Status();
  BlockRecord record;
  bool damaged = false;
  Status status = read_record(env, kJournalFile, &record, &damaged);
  if (!status.ok()) {
    if (!damaged) return status;
    // Cut short: the data file is written only once the journal is whole.
    status = drop_journal(env);
    if (!status.ok()) return status;
    *report = std::string(kJournalFile) +
              ": an interrupted run had not yet written into " + kDataFile +
              "; its incomplete journal was removed";
    return Status();
  }
  status = put_back(env, record);
  if (!status.ok()) {
    return Status::error(status.message() + "; the last " + record.change +
                         " was interrupted, and " + kJournalFile +
                         " keeps the blocks as they were before it: put the data file "
                         "back as it was and run bftext again, or remove the journal to "
                         "keep the data file as it is");
  }
  status = drop_journal(env);
  if (!status.ok()) return status;
  *report = std::string(kDataFile) + ": the last " + record.change +
            " was interrupted; the blocks were put back as they were before it";
  return Status();
}

}  // namespace bftext
