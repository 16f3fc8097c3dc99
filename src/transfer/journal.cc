#include "transfer/journal.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "game/block_table.h"
#include "io/crc32.h"
#include "io/read_at.h"
#include "io/replacing_file.h"
#include "transfer/data_file.h"

namespace bftext {
namespace {

// The `n` bytes at `offset` of the data file; one that ends first fails.
Status read_range(File& file, std::int64_t offset, std::size_t n, std::string* bytes) {
  return read_exactly_at(file, kDataFile, static_cast<std::uint64_t>(offset), n, bytes);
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

// Opens the data file, sets `*size` to its length and `*id` to its identity
// and, when it is the length `record` was made for, `*now` to the bytes each
// range of `record` holds.
Status read_now(Env& env, const BlockRecord& record, std::uint64_t* size,
                std::uint32_t* id, std::vector<std::string>* now) {
  now->clear();
  std::unique_ptr<File> data;
  Status status = open_data_file(env, OpenMode::kReadWriteExisting, &data);
  if (status.ok()) status = data->size(size);
  if (status.ok()) status = data_file_identity(*data, *size, id);
  for (const RangeRecord& range : record.ranges) {
    if (!status.ok() || *size != record.data_file_size) break;
    now->emplace_back();
    status = read_range(*data, range.offset, range.old_bytes.size(), &now->back());
  }
  return status;
}

// True when `record` was made for a data file of `size` bytes and identity
// `id` (a record that keeps no identity is taken at its size alone).
bool made_for(const BlockRecord& record, std::uint64_t size, std::uint32_t id) {
  return size == record.data_file_size &&
         (!record.has_data_file_id || record.data_file_id == id);
}

// Puts the old bytes of `record` back into the data file, through an open of
// its own, once it has checked that the data file has the recorded size.
Status put_back(Env& env, const BlockRecord& record) {
  std::unique_ptr<File> data;
  Status status = open_data_file(env, OpenMode::kReadWriteExisting, &data);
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
  Status status = env.remove_file(record_path(env, kJournalFile));
  if (status.is_not_found()) return Status();
  if (status.ok()) status = env.sync_dir(records_folder(env));
  return status;
}

bool same_record(const BlockRecord& a, const BlockRecord& b) {
  return encode_record(a) == encode_record(b);
}

bool changes_something(const BlockRecord& record) {
  for (const RangeRecord& range : record.ranges) {
    if (crc32(range.old_bytes) != range.new_crc) return true;
  }
  return false;
}

// Sets `*reason` to why `journal` may not be put back into the data file, or
// clears it when it may: the data file has the size it was made for, every
// byte of its ranges holds the byte before or the byte after the write it
// records (a write cut short anywhere passes), and it is not the record of a
// change that is made and kept as the undo record. Sets `*written` when it
// may and every range holds exactly the new bytes the journal keeps.
Status why_not_ours(Env& env, const BlockRecord& journal, std::string* reason,
                    bool* written) {
  reason->clear();
  *written = false;
  std::uint64_t size = 0;
  std::uint32_t id = 0;
  std::vector<std::string> now;
  Status status = read_now(env, journal, &size, &id, &now);
  if (!status.ok()) return status;
  if (size != journal.data_file_size) {
    *reason = "it was made for a data file of " + std::to_string(journal.data_file_size) +
              " bytes, and " + kDataFile + " is " + std::to_string(size) + " bytes long";
    return Status();
  }
  if (!made_for(journal, size, id)) {
    *reason = std::string(
                  "it was made for another data file: the bytes around the "
                  "blocks of ") +
              kDataFile + " are not those it was made for";
    return Status();
  }
  bool all_new = !journal.ranges.empty();
  for (std::size_t i = 0; i < journal.ranges.size(); ++i) {
    const RangeRecord& range = journal.ranges[i];
    // A journal of an earlier version keeps no new bytes: it is never taken
    // as written.
    all_new = all_new && range.new_bytes.size() == range.old_bytes.size() &&
              now[i] == range.new_bytes;
    bool ours = true;
    if (range.new_bytes.size() == range.old_bytes.size()) {
      for (std::size_t at = 0; ours && at < now[i].size(); ++at) {
        ours = now[i][at] == range.old_bytes[at] || now[i][at] == range.new_bytes[at];
      }
    }
    // A journal of an earlier version keeps no new bytes: it is taken as
    // that version took it.
    if (!ours) {
      *reason =
          "the blocks hold bytes that are neither those before nor those after "
          "the " +
          journal.change + " it records (at byte " + std::to_string(range.offset) +
          " and on): it belongs to another data "
          "file, or " +
          kDataFile + " was changed since";
      return Status();
    }
  }
  BlockRecord undo;
  if (changes_something(journal) &&
      read_record(env, record_path(env, kUndoFile), &undo).ok() &&
      same_record(undo, journal)) {
    *reason = std::string("it records the same ") + journal.change + " as " + kUndoFile +
              ", which is made: it is a copy of that record";
  }
  *written = reason->empty() && all_new;
  return Status();
}

// Finishes the change of a journal whose new bytes the data file holds, as
// the run that made it would have: the data file made durable, then the
// journal renamed to the undo record, and that name made durable. Sets
// `*renamed` once the journal is the undo record.
Status keep_written_change(Env& env, bool* renamed) {
  *renamed = false;
  std::unique_ptr<File> data;
  Status status = open_data_file(env, OpenMode::kReadWriteExisting, &data);
  if (!status.ok()) return status;
  status = data->sync();
  Status closed = data->close();
  if (status.ok()) status = closed;
  if (status.ok())
    status = env.rename_file(record_path(env, kJournalFile), record_path(env, kUndoFile));
  if (!status.ok()) return status;
  *renamed = true;
  return env.sync_dir(records_folder(env));
}

// Sets `*as_left` when the blocks hold what the records beside the data file
// say the last change left there: what the undo record's change left or,
// before any change, the blocks as first found.
Status blocks_as_last_left(Env& env, bool* as_left) {
  *as_left = false;
  BlockRecord record;
  Status read = read_record(env, record_path(env, kUndoFile), &record);
  const bool undo = !read.is_not_found();
  if (!undo) read = read_record(env, record_path(env, kOriginalFile), &record);
  if (!read.ok()) return Status();
  if (undo && record.blocks_after.size() == std::size(kBlocks)) {
    // The whole blocks, since a change may write part of one.
    BlockRecord blocks = record;
    blocks.ranges.clear();
    for (const Block& block : kBlocks)
      blocks.ranges.push_back({block.begin, std::string(block.read_count, '\0'), 0, ""});
    std::uint64_t size = 0;
    std::uint32_t id = 0;
    std::vector<std::string> now;
    Status status = read_now(env, blocks, &size, &id, &now);
    if (!status.ok() || !made_for(record, size, id)) return status;
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (crc32(now[i]) != record.blocks_after[i]) return Status();
    }
    *as_left = true;
    return Status();
  }
  std::uint64_t size = 0;
  std::uint32_t id = 0;
  std::vector<std::string> now;
  Status status = read_now(env, record, &size, &id, &now);
  if (!status.ok() || !made_for(record, size, id)) return status;
  for (std::size_t i = 0; i < record.ranges.size(); ++i) {
    const RangeRecord& range = record.ranges[i];
    if (undo ? crc32(now[i]) != range.new_crc : now[i] != range.old_bytes)
      return Status();
  }
  *as_left = true;
  return Status();
}

// Why a journal that belongs to the data file stays, and what to do.
std::string kept_to_put_back(const BlockRecord& record, const std::string& journal) {
  return "; the last " + record.change + " was interrupted, and " + journal +
         " keeps the blocks as they were before it: the blocks may be half written; "
         "run bftext again once the data file can be written, and it puts them back "
         "(keep the journal until then)";
}

// Why a journal whose change the data file holds whole stays, and what to do.
std::string kept_to_finish(const BlockRecord& record, const std::string& journal) {
  return "; the last " + record.change +
         " was interrupted after it wrote the blocks, and " + journal +
         " keeps its record until it is finished: run bftext again once the data file "
         "and its folder can be written (keep the journal until then)";
}

// What to do about a journal that bftext keeps rather than puts back.
std::string kept_journal(const std::string& journal, const std::string& reason) {
  return journal + ": it is kept and not put back into " + kDataFile + ", since " +
         reason;
}

std::string what_to_do_with_kept_journal() {
  return std::string("; nothing was written. If ") + kDataFile +
         " may be half written, put it back from a copy, or remove the journal and run "
         "'bftext restore'; if the journal is not from an interrupted run on this data "
         "file, remove it. Then run bftext again";
}

// Sets `*bytes` to the `n` bytes at `offset` of the data file as `data` read
// them; fails as damaged when the file ended first.
Status range_read(const DataFileRead& data, std::int64_t offset, std::size_t n,
                  std::string* bytes) {
  if (bytes_read_at(data, offset, n, bytes) && bytes->size() == n) return Status();
  return Status::damaged(std::string(kDataFile) + ": cannot read: it ends early");
}

// Sets `*before` to both whole blocks as `data` read them, and `*after` to
// them as `blocks` leave them.
Status whole_blocks(const DataFileRead& data, const std::vector<BlockBytes>& blocks,
                    std::vector<std::string>* before, std::vector<std::string>* after) {
  before->clear();
  after->clear();
  for (const Block& block : kBlocks) {
    before->emplace_back();
    Status status = range_read(
        data, block.begin, static_cast<std::size_t>(block.read_count), &before->back());
    if (!status.ok()) return status;
    std::string bytes = before->back();
    const std::int64_t block_end = block.begin + std::int64_t{block.read_count};
    for (const BlockBytes& write : blocks) {
      std::int64_t from = std::max<std::int64_t>(write.offset, block.begin);
      std::int64_t to = std::min<std::int64_t>(
          write.offset + static_cast<std::int64_t>(write.bytes.size()), block_end);
      if (from < to) {
        bytes.replace(static_cast<std::size_t>(from - block.begin),
                      static_cast<std::size_t>(to - from),
                      write.bytes.substr(static_cast<std::size_t>(from - write.offset),
                                         static_cast<std::size_t>(to - from)));
      }
    }
    after->push_back(std::move(bytes));
  }
  return Status();
}

// Sets `*sums` to the CRC-32 of each whole block as the writes of `record`
// leave it. A block that one write alone covers whole takes that write's
// checksum; only another needs `after` (whole_blocks()), then filled first.
Status blocks_after_sums(const DataFileRead& data, const std::vector<BlockBytes>& blocks,
                         const BlockRecord& record, std::vector<std::string>* before,
                         std::vector<std::string>* after,
                         std::vector<std::uint32_t>* sums) {
  sums->clear();
  for (const Block& block : kBlocks) {
    const RangeRecord* whole = nullptr;
    int touching = 0;
    for (const RangeRecord& range : record.ranges) {
      const std::int64_t end =
          range.offset + static_cast<std::int64_t>(range.old_bytes.size());
      if (range.offset >= block.begin + block.read_count || end <= block.begin) continue;
      ++touching;
      if (range.offset == block.begin &&
          range.old_bytes.size() == static_cast<std::size_t>(block.read_count))
        whole = &range;
    }
    if (whole != nullptr && touching == 1) {
      sums->push_back(whole->new_crc);
      continue;
    }
    if (after->empty()) {
      Status status = whole_blocks(data, blocks, before, after);
      if (!status.ok()) return status;
    }
    sums->push_back(crc32(after->at(sums->size())));
  }
  return Status();
}

// The first change in a folder keeps both whole blocks as it finds them, in
// `before`, and as `blocks` leave them, in `after` (whole_blocks(), called
// here unless it was before). The record is written whole and synced under a
// temporary name, then renamed: its name is made durable by the folder sync
// that makes the journal's (write_journal()), before the data file is
// written. A power cut before that may lose the name, while the blocks are
// still as first found: the next change keeps them again.
Status keep_original(Env& env, const DataFileRead& data,
                     const std::vector<BlockBytes>& blocks, const BlockRecord& journal,
                     std::vector<std::string>* before, std::vector<std::string>* after) {
  const std::string path = record_path(env, kOriginalFile);
  if (env.file_exists(path)) return Status();
  if (after->empty()) {
    Status status = whole_blocks(data, blocks, before, after);
    if (!status.ok()) return status;
  }
  BlockRecord original;
  original.change = journal.change;
  original.data_file_size = journal.data_file_size;
  original.has_data_file_id = journal.has_data_file_id;
  original.data_file_id = journal.data_file_id;
  original.blocks_after = journal.blocks_after;
  for (std::size_t i = 0; i < before->size(); ++i) {
    original.ranges.push_back(
        {kBlocks[i].begin, (*before)[i], journal.blocks_after[i], (*after)[i]});
  }
  std::string temporary;
  std::unique_ptr<File> file;
  Status status = create_temporary_file(env, path, &temporary, &file);
  if (!status.ok()) return status;
  const std::string bytes = encode_record(original);
  status = file->write(bytes.data(), bytes.size());
  Status closed = file->close();
  if (status.ok()) status = closed;
  if (status.ok()) status = env.rename_file(temporary, path);
  // Should the removal fail too, the next run clears the temporary file away.
  if (!status.ok()) static_cast<void>(env.remove_file(temporary));
  return status;
}

Status write_journal(Env& env, const BlockRecord& record) {
  std::unique_ptr<File> file;
  const std::string journal = record_path(env, kJournalFile);
  Status status = env.open_file(journal, OpenMode::kCreateExclusive, &file);
  if (!status.ok()) return status;
  std::string bytes = encode_record(record);
  status = file->write(bytes.data(), bytes.size());
  Status closed = file->close();
  if (status.ok()) status = closed;
  if (status.ok()) status = env.sync_dir(records_folder(env));
  // Nothing is written into the data file yet: a journal that stays, whole or
  // cut short, is one the next run finds the blocks as left by and removes.
  if (!status.ok()) static_cast<void>(env.remove_file(journal));
  return status;
}

// After `failure` at or after the first byte written into the data file,
// while the journal is still in place: puts the old bytes back through it.
Status roll_back(Env& env, const BlockRecord& record, const Status& failure) {
  Status status = put_back(env, record);
  if (!status.ok()) {
    return Status::error(failure.message() + "; putting the blocks back failed too (" +
                         status.message() + "), so " + kDataFile +
                         " may hold part of the " + record.change +
                         ": the next run of bftext puts the blocks back from " +
                         record_path(env, kJournalFile) + " (or keeps the " +
                         record.change + " if it finds it whole)");
  }
  status = drop_journal(env);
  if (!status.ok()) {
    return Status::error(failure.message() +
                         "; the blocks were put back as they were, but " +
                         record_path(env, kJournalFile) + " could not be removed (" +
                         status.message() + "): the next run of bftext removes it");
  }
  return Status::error(failure.message() + "; the blocks were put back as they were");
}

// After `failure` of a rename of the journal to the undo record that took
// place all the same: the change is made and durable, and the undo record (or
// the journal, should a power cut bring it back) describes it.
Status made_despite(const BlockRecord& record, const Status& failure) {
  return Status::error(std::string(kDataFile) + ": the " + record.change +
                       " is made: the data file holds its blocks and 'bftext undo' takes "
                       "it back; but " +
                       failure.message());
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
  DataFileRead data;
  Status status = read_data_file(env, OpenMode::kReadWriteExisting, &data);
  if (!status.ok()) return status;
  return write_blocks_journaled(env, &data, blocks, change);
}

Status write_blocks_journaled(Env& env, DataFileRead* data_read,
                              const std::vector<BlockBytes>& blocks,
                              const std::string& change) {
  DataFileRead& read = *data_read;
  File* data = read.file.get();
  BlockRecord record;
  record.change = change;
  record.data_file_size = read.size;
  record.data_file_id = read.id;
  record.has_data_file_id = true;
  Status status;
  for (const BlockBytes& block : blocks) {
    if (block.offset < 0 ||
        static_cast<std::uint64_t>(block.offset) + block.bytes.size() >
            record.data_file_size) {
      return Status::error(
          std::string(kDataFile) + ": it is " + std::to_string(record.data_file_size) +
          " bytes long; a write of " + std::to_string(block.bytes.size()) + " bytes at " +
          std::to_string(block.offset) + " would run past its end");
    }
    const std::int64_t end = block.offset + static_cast<std::int64_t>(block.bytes.size());
    bool within = false;
    for (const Block& known : kBlocks)
      within = within || (block.offset >= known.begin && end <= known.end);
    if (!within) {
      return Status::error(std::string(kDataFile) + ": a write of " +
                           std::to_string(block.bytes.size()) + " bytes at " +
                           std::to_string(block.offset) +
                           " lies outside the blocks of texts; nothing was written");
    }
    RangeRecord range;
    range.offset = block.offset;
    range.new_crc = crc32(block.bytes);
    range.new_bytes = block.bytes;
    status = range_read(read, block.offset, block.bytes.size(), &range.old_bytes);
    if (!status.ok()) return status;
    record.ranges.push_back(std::move(range));
  }
  std::vector<std::string> before, after;
  status = blocks_after_sums(read, blocks, record, &before, &after, &record.blocks_after);
  if (status.ok()) status = keep_original(env, read, blocks, record, &before, &after);
  if (status.ok()) status = write_journal(env, record);
  if (!status.ok()) return Status::error(status.message() + "; nothing was written");

  // From here on the journal can put back whatever was written. The data
  // file is written only while the journal is in place.
  status = write_ranges(*data, blocks);
  Status closed = data->close();
  if (status.ok()) status = closed;
  const std::string journal = record_path(env, kJournalFile);
  if (status.ok()) status = env.rename_file(journal, record_path(env, kUndoFile));
  if (!status.ok()) {
    // A rename that fails but took place leaves no journal: the change is made.
    if (!env.file_exists(journal)) return made_despite(record, status);
    return roll_back(env, record, status);
  }
  // The commit point: the journal is the undo record. The folder is not
  // synced for it: should a power cut take the rename back, the next run finds
  // the journal and the data file holding its new bytes (synced above), and
  // makes the same rename; and the next change syncs the folder before it
  // writes the data file.
  return Status();
}

Status recover_interrupted_write(Env& env, bool writes, std::string* report) {
  report->clear();
  BlockRecord record;
  std::string reason;
  const std::string journal = record_path(env, kJournalFile);
  Status status = read_record(env, journal, &record);
  if (status.is_not_found()) return Status();
  if (!status.ok()) {
    if (!status.is_damaged()) return status;
    // The data file is written only once the journal is whole and durable, so
    // a damaged journal is one cut short before that: before its first line
    // was whole, or while the blocks were as the last change left them.
    // Otherwise the blocks may be half written.
    // One that was written whole (its last checksum matches) was never cut
    // short: damaged so, it was not written by bftext, and is kept.
    bool as_left = !begins_as_record(env, journal);
    const bool whole = !as_left && is_whole_record(env, journal);
    Status checked;
    if (!as_left && !whole) checked = blocks_as_last_left(env, &as_left);
    if (!checked.ok()) return checked;
    if (as_left) {
      status = drop_journal(env);
      if (!status.ok()) return status;
      *report = journal + ": an interrupted run had not yet written into " + kDataFile +
                "; its incomplete journal was removed";
      return Status();
    }
    const std::string named = journal + ": ";
    reason = status.message();
    if (reason.compare(0, named.size(), named) == 0) reason.erase(0, named.size());
    if (!whole) reason += ", and the blocks are not as the last change left them";
  } else {
    bool written = false;
    status = why_not_ours(env, record, &reason, &written);
    if (!status.ok())
      return Status::error(status.message() + kept_to_put_back(record, journal));
    if (written) {
      // Killed, or the power cut, after the blocks were written: the change
      // is kept, as the run would have kept it.
      bool renamed = false;
      status = keep_written_change(env, &renamed);
      const std::string kept = std::string(kDataFile) + ": the last " + record.change +
                               " was interrupted after it wrote the blocks; it is kept, "
                               "and 'bftext undo' takes it back";
      if (status.ok()) {
        *report = kept;
        return Status();
      }
      if (!renamed)
        return Status::error(status.message() + kept_to_finish(record, journal));
      // Should a power cut take the rename back, the next run finishes it again.
      return Status::error(kept + "; but " + status.message() +
                           ", so the next run of bftext may find the journal again and "
                           "finish it once more");
    }
  }
  if (!reason.empty()) {
    if (writes)
      return Status::error(kept_journal(journal, reason) +
                           what_to_do_with_kept_journal());
    *report = kept_journal(journal, reason) +
              "; the verbs that write refuse until it is dealt with";
    return Status();
  }
  status = put_back(env, record);
  if (!status.ok())
    return Status::error(status.message() + kept_to_put_back(record, journal));
  status = drop_journal(env);
  if (!status.ok()) return status;
  *report = std::string(kDataFile) + ": the last " + record.change +
            " was interrupted; the blocks were put back as they were before it";
  return Status();
}

}  // namespace bftext
