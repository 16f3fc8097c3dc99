// A record of ranges of the data file: the bytes each held before a change,
// and a checksum of the bytes the change puts there. The journal of a write
// in progress, the undo record of the last change and the record of the
// blocks as first found all take this form.
#ifndef BFTEXT_TRANSFER_BLOCK_RECORD_H_
#define BFTEXT_TRANSFER_BLOCK_RECORD_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

struct RangeRecord {
  std::int64_t offset = 0;
  std::string old_bytes;      // what the range held before the change
  std::uint32_t new_crc = 0;  // CRC-32 of what the change writes there (of
                              // new_bytes, when kept)
  std::string new_bytes;      // what the change writes there; empty in records
                              // made before records kept it
};

struct BlockRecord {
  std::string change;  // "reinsertion", "undo" or "restore"
  std::uint64_t data_file_size = 0;
  // The identity of the data file the record was made for
  // (data_file_identity()); unknown in records made before records kept it.
  bool has_data_file_id = false;
  std::uint32_t data_file_id = 0;
  std::vector<RangeRecord> ranges;
  // CRC-32 of each whole block as the change leaves it; empty in records made
  // before records kept it.
  std::vector<std::uint32_t> blocks_after;
};

// No record is larger: it holds the two blocks twice, 153,394 bytes.
constexpr std::uint64_t kMaxRecordSize = 1 << 20;

// Sets `*id` to the identity of the open data file `data` of `size` bytes:
// the CRC-32 of the 4096 bytes before block 1, the bytes between the blocks
// and up to 4096 bytes after block 2, which no write of the blocks changes
// and which differ between data files. Fails when they cannot be read.
Status data_file_identity(File& data, std::uint64_t size, std::uint32_t* id);

// How many bytes before block 1 and after block 2 the identity takes.
constexpr std::int64_t kIdentityMargin = 4096;

// The identity (data_file_identity()) of a data file of `size` bytes whose
// bytes from `begin` on are `bytes`, which hold every byte the identity takes.
std::uint32_t identity_of_bytes(const std::string& bytes, std::int64_t begin,
                                std::uint64_t size);

// True when every range of `record` lies wholly within one block of the
// block table (block_table.h).
bool ranges_within_blocks(const BlockRecord& record);

// The record as bytes: lines of text that describe it (with the CRC-32 of
// the whole blocks after the change, when it has them), the old bytes of
// every range, then the new bytes of every range when every range has them,
// and a last line with the CRC-32 of all that comes before it (taken, for the
// new bytes, from each range's new_crc).
std::string encode_record(const BlockRecord& record);

// Decodes `bytes` into `*record`. Fails as damaged, naming `path`, when cut
// short or damaged: the last line is missing or its checksum, or the checksum
// of a range's old or new bytes, does not match, a line is not as
// encode_record() writes it, or a range is not within the blocks. Records
// without new bytes or without the data file's identity are read too.
Status decode_record(const std::string& bytes, const std::string& path,
                     BlockRecord* record);

// True when the file `path` begins with the whole first line of a record, or
// cannot be read (so that a record is never taken for none); false when it
// does not.
bool begins_as_record(Env& env, const std::string& path);

// True when the file `path` ends with a record's last line whose checksum
// matches all before it: it was written whole, and was never cut short.
bool is_whole_record(Env& env, const std::string& path);

// Reads and decodes the record `path`. Fails as damaged when the file was read
// but is not a whole record (cut short, damaged or too large), as not found
// when there is none, and otherwise as the open or read failed.
Status read_record(Env& env, const std::string& path, BlockRecord* record);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_BLOCK_RECORD_H_
