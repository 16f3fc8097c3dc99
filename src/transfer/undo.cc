#include "transfer/undo.h"

#include <memory>
#include <vector>

#include "game/block_table.h"
#include "io/crc32.h"
#include "io/read_at.h"
#include "transfer/block_record.h"
#include "transfer/data_file.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

// Sets `*now` to the bytes of the data file where `range` lies, fewer where
// the file ends first: as `data` read them, or, for a range outside what it
// read (a record not made by bftext), read now. Fails on a fault of the seek
// or a read.
Status read_range(DataFileRead& data, const RangeRecord& range, std::string* now) {
  if (bytes_read_at(data, range.offset, range.old_bytes.size(), now)) return Status();
  return read_at(*data.file, static_cast<std::uint64_t>(range.offset),
                 range.old_bytes.size(), now);
}

// Reads `path`, saying `missing` when there is none.
Status read_existing_record(Env& env, const std::string& path, const std::string& missing,
                            BlockRecord* record) {
  Status status = read_record(env, path, record);
  return status.is_not_found() ? Status::not_found(path + ": " + missing) : status;
}

// Checks that the data file, as `data` read it, has the size that `record`
// was made for and, when `as_left` is set, that its ranges hold what the
// change of `record` wrote.
Status check_data_file_for(DataFileRead& data, const BlockRecord& record,
                           const std::string& path, bool as_left) {
  const std::uint64_t size = data.size;
  Status status;
  if (size != record.data_file_size) {
    return Status::error(std::string(kDataFile) + ": it is " + std::to_string(size) +
                         " bytes long, but " + path + " was made when it was " +
                         std::to_string(record.data_file_size) + "; nothing was written");
  }
  if (record.has_data_file_id && record.data_file_id != data.id) {
    return Status::error(path +
                         ": it was made for another data file: the bytes around "
                         "the blocks of " +
                         std::string(kDataFile) +
                         " are not those it was made for; nothing was written");
  }
  if (!as_left) return Status();
  for (const RangeRecord& range : record.ranges) {
    std::string now;
    status = read_range(data, range, &now);
    if (!status.ok()) return status;
    // The new bytes, when the record keeps them, are those of new_crc (the
    // record was read whole): compared, they need no checksum.
    const bool as_written = range.new_bytes.size() == range.old_bytes.size()
                                ? now == range.new_bytes
                                : crc32(now) == range.new_crc;
    if (now.size() != range.old_bytes.size() || !as_written) {
      return Status::error(std::string(kDataFile) + ": the blocks are not as the last " +
                           record.change + " left them; they were changed since, so " +
                           path + " no longer fits them; nothing was written");
    }
  }
  return Status();
}

// Sets `*holds` when every range of `record` holds its old bytes already in
// the data file as `data` read it.
Status holds_old_bytes(DataFileRead& data, const BlockRecord& record, bool* holds) {
  *holds = false;
  bool all = true;
  for (const RangeRecord& range : record.ranges) {
    std::string now;
    Status status = read_range(data, range, &now);
    if (!status.ok()) return status;
    all = all && now == range.old_bytes;
  }
  *holds = all;
  return Status();
}

// What `undo` would take back now, for a message; empty when there is no
// usable undo record.
std::string last_change(Env& env) {
  BlockRecord record;
  if (!read_record(env, record_path(env, kUndoFile), &record).ok()) return "";
  return record.change;
}

// A way back to the old bytes of a record's ranges.
struct WayBack {
  const char* record_file;  // the record that holds the old bytes
  const char* missing;      // said when there is no such record
  const char* change;       // how the journal names the write
  bool as_left;             // the data file must hold what the record's change wrote
  bool skip_when_held;      // write nothing when the old bytes are there already
};

// Reads the record of `way`, checks the data file against it and writes the
// old bytes of its ranges back, journaled. Sets `*held`, writing nothing, when
// `way.skip_when_held` and they are back already. Fails, writing nothing, on
// a missing or damaged record or a data file that does not fit it.
Status write_old_bytes(Env& env, const WayBack& way, BlockRecord* record, bool* held) {
  *held = false;
  const std::string path = record_path(env, way.record_file);
  Status status = read_existing_record(env, path, way.missing, record);
  // One read of the data file serves the checks and the journal of the write.
  DataFileRead data;
  if (status.ok()) status = read_data_file(env, OpenMode::kReadWriteExisting, &data);
  if (status.ok()) status = check_data_file_for(data, *record, path, way.as_left);
  if (status.ok() && way.skip_when_held) status = holds_old_bytes(data, *record, held);
  if (!status.ok() || *held) return status.ok() ? data.file->close() : status;
  // An undo of an undo is a redo: so recorded, status tells it from an undo
  // whatever the pair files hold since.
  const bool redo = std::string(way.change) == "undo" && record->change == "undo";
  return write_blocks_journaled(env, &data, old_blocks(*record),
                                redo ? "redo" : way.change);
}

}  // namespace

Status undo_last_change(Env& env, std::string* report) {
  report->clear();
  const WayBack undo = {kUndoFile,
                        "there is nothing to undo: no reinsertion was made here", "undo",
                        true, false};
  BlockRecord record;
  bool held = false;
  Status status = write_old_bytes(env, undo, &record, &held);
  if (!status.ok()) return status;
  *report = std::string(kDataFile) + ": the last " + record.change +
            " is undone; the blocks are back as they were before it ('bftext undo' "
            "again redoes it)";
  return Status();
}

Status restore_original_blocks(Env& env, std::string* report) {
  report->clear();
  const WayBack restore = {kOriginalFile,
                           "there is nothing to restore: no reinsertion was made here",
                           "restore", false, true};
  BlockRecord record;
  bool as_first_found = false;
  Status status = write_old_bytes(env, restore, &record, &as_first_found);
  if (!status.ok()) return status;
  if (as_first_found) {
    // Writing would only replace the undo record, and with it the way back.
    std::string change = last_change(env);
    *report =
        std::string(kDataFile) +
        ": both blocks hold the texts as first found already; nothing was written" +
        (change.empty() ? std::string()
                        : " ('bftext undo' still takes back the last " + change + ")");
    return Status();
  }
  *report = std::string(kDataFile) +
            ": both blocks are back as the first reinsertion in this folder found them "
            "('bftext undo' takes this back)";
  return Status();
}

}  // namespace bftext
