#include "transfer/block_record.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <utility>

#include "game/block_table.h"
#include "io/crc32.h"
#include "io/input_file.h"
#include "io/read_at.h"

namespace bftext {
namespace {

// Records of the first form keep no new bytes; the second form keeps them.
constexpr const char* kFirstLine = "bftext block record 1\n";
constexpr const char* kFirstLineWithNewBytes = "bftext block record 2\n";
constexpr std::size_t kFirstLineSize = 22;

bool keeps_new_bytes(const BlockRecord& record) {
  bool any = false;
  for (const RangeRecord& range : record.ranges) {
    if (range.new_bytes.size() != range.old_bytes.size()) return false;
    any = any || !range.new_bytes.empty();
  }
  return any;
}
constexpr std::size_t kLastLineSize = 13;  // "end XXXXXXXX\n"

std::string hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof(text), "%08" PRIx32, value);
  return text;
}

// Takes the next line of `bytes` from `*at` (without its LF) into `*line`.
bool next_line(const std::string& bytes, std::size_t* at, std::string* line) {
  std::size_t end = bytes.find('\n', *at);
  if (end == std::string::npos) return false;
  *line = bytes.substr(*at, end - *at);
  *at = end + 1;
  return true;
}

// The ranges of a data file of `size` bytes that its identity takes.
std::vector<std::pair<std::int64_t, std::int64_t>> identity_spans(std::uint64_t size) {
  const std::int64_t end = static_cast<std::int64_t>(size);
  return {{std::max<std::int64_t>(0, begain1 - kIdentityMargin), begain1},
          {end1, begain2},
          {end2, std::min<std::int64_t>(end, end2 + kIdentityMargin)}};
}

}  // namespace

std::uint32_t identity_of_bytes(const std::string& bytes, std::int64_t begin,
                                std::uint64_t size) {
  std::string taken;
  for (const auto& span : identity_spans(size)) {
    if (span.second <= span.first) continue;
    const std::size_t from = static_cast<std::size_t>(span.first - begin);
    if (from >= bytes.size()) continue;
    taken += bytes.substr(from, static_cast<std::size_t>(span.second - span.first));
  }
  return crc32(taken);
}

Status data_file_identity(File& data, std::uint64_t size, std::uint32_t* id) {
  std::string bytes;
  for (const auto& span : identity_spans(size)) {
    if (span.second <= span.first) continue;
    std::string part;
    Status status = read_at(data, static_cast<std::uint64_t>(span.first),
                            static_cast<std::size_t>(span.second - span.first), &part);
    if (!status.ok()) return status;
    bytes += part;
  }
  *id = crc32(bytes);
  return Status();
}

bool ranges_within_blocks(const BlockRecord& record) {
  for (const RangeRecord& range : record.ranges) {
    const std::int64_t end =
        range.offset + static_cast<std::int64_t>(range.old_bytes.size());
    bool within = false;
    for (const Block& block : kBlocks)
      within = within || (range.offset >= block.begin && end <= block.end);
    if (!within) return false;
  }
  return true;
}

std::string encode_record(const BlockRecord& record) {
  const bool with_new_bytes = keeps_new_bytes(record);
  std::string bytes = with_new_bytes ? kFirstLineWithNewBytes : kFirstLine;
  bytes += "change " + record.change + "\n";
  bytes += "data-file-size " + std::to_string(record.data_file_size) + "\n";
  if (record.has_data_file_id) bytes += "data-file-id " + hex(record.data_file_id) + "\n";
  if (with_new_bytes && !record.blocks_after.empty()) {
    bytes += "blocks-after";
    for (std::uint32_t crc : record.blocks_after) bytes += " " + hex(crc);
    bytes += "\n";
  }
  std::vector<std::uint32_t> old_crcs;
  std::size_t body = 0;
  for (const RangeRecord& range : record.ranges) {
    old_crcs.push_back(crc32(range.old_bytes));
    body += range.old_bytes.size() * (with_new_bytes ? 2 : 1);
    bytes += "range " + std::to_string(range.offset) + " " +
             std::to_string(range.old_bytes.size()) + " " + hex(old_crcs.back()) + " " +
             hex(range.new_crc) + "\n";
  }
  bytes += "bytes\n";
  bytes.reserve(bytes.size() + body + 1 + kLastLineSize);
  // The checksum of the whole from those of its parts, which are known: the
  // range bytes (150 KB for both blocks) are not read a second time.
  std::uint32_t crc = crc32(bytes);
  for (std::size_t i = 0; i < record.ranges.size(); ++i) {
    const std::string& old_bytes = record.ranges[i].old_bytes;
    bytes += old_bytes;
    crc = crc32_combine(crc, old_crcs[i], old_bytes.size());
  }
  if (with_new_bytes) {
    for (const RangeRecord& range : record.ranges) {
      bytes += range.new_bytes;
      crc = crc32_combine(crc, range.new_crc, range.new_bytes.size());
    }
  }
  bytes += '\n';
  crc = crc32("\n", 1, crc);
  bytes += "end " + hex(crc) + "\n";
  return bytes;
}

namespace {

// The reasons a record cannot be read, as the end of a message.
const char kUnreadableHeader[] = "its header is not readable";
const char kRangeSumMismatch[] = "the checksum of a range does not match";

// Reads the checksums of "blocks-after" from `line` into `*sums`; false
// when one is not eight hex digits.
bool parse_blocks_after(const std::string& line, std::vector<std::uint32_t>* sums) {
  for (std::size_t from = 12; from < line.size(); from += 9) {
    unsigned crc = 0;
    char text[9] = "";
    if (line[from] != ' ' || line.size() < from + 9 ||
        std::sscanf(line.c_str() + from + 1, "%8[0-9a-f]", text) != 1 ||
        std::string(text).size() != 8 || std::sscanf(text, "%8x", &crc) != 1)
      return false;
    sums->push_back(crc);
  }
  return true;
}

// Reads one "range" line into `*range`, its length and old checksum into
// `*length` and `*old_crc`; false when it is not one, or lies outside a data
// file of `size` bytes.
bool parse_range(const std::string& line, unsigned long long size, RangeRecord* range,
                 std::size_t* length, std::uint32_t* old_crc) {
  long long offset = 0;
  unsigned long long count = 0;
  unsigned old_sum = 0, new_sum = 0;
  if (std::sscanf(line.c_str(), "range %lld %llu %8x %8x", &offset, &count, &old_sum,
                  &new_sum) != 4 ||
      offset < 0 || count > kMaxRecordSize ||
      static_cast<unsigned long long>(offset) + count > size)
    return false;
  range->offset = offset;
  range->new_crc = new_sum;
  *length = static_cast<std::size_t>(count);
  *old_crc = old_sum;
  return true;
}

// Takes `length` bytes at `*at` (before `end`) into `*out` and checks them
// against `crc`, their own checksum being `*known` when that is set; the
// reason when they are cut short or do not match.
const char* take_range_bytes(const std::string& bytes, std::size_t end, std::size_t* at,
                             std::size_t length, std::uint32_t crc,
                             const std::uint32_t* known, std::string* out) {
  if (end - *at < length) return "its bytes are cut short";
  *out = bytes.substr(*at, length);
  *at += length;
  return (known != nullptr ? *known : crc32(*out)) == crc ? nullptr : kRangeSumMismatch;
}

// Checks the first and last lines of `bytes`; sets `*with_new_bytes` by the
// first. The last line's checksum is compared with `*whole`, the CRC-32 of
// all before it, or, when that is null, with one taken here. The reason when
// either line is not a record's.
const char* check_frame(const std::string& bytes, bool* with_new_bytes,
                        const std::uint32_t* whole = nullptr) {
  if (bytes.size() < kLastLineSize + 1 ||
      (bytes.compare(0, kFirstLineSize, kFirstLine) != 0 &&
       bytes.compare(0, kFirstLineSize, kFirstLineWithNewBytes) != 0))
    return "it does not start as a record of bftext";
  *with_new_bytes = bytes.compare(0, kFirstLineSize, kFirstLineWithNewBytes) == 0;
  std::size_t body = bytes.size() - kLastLineSize;
  if (bytes.compare(body, 4, "end ") != 0 || bytes.back() != '\n' ||
      bytes[body - 1] != '\n' ||
      bytes.compare(body + 4, 8,
                    hex(whole != nullptr ? *whole : crc32(bytes.data(), body))) != 0)
    return "its last line is missing or its checksum does not match";
  return nullptr;
}

// Reads the header lines after the first into `*record` and the ranges'
// lengths and old checksums into `*old_sums`, leaving `*at` after "bytes".
const char* parse_header(const std::string& bytes, bool with_new_bytes, std::size_t* at,
                         BlockRecord* record,
                         std::vector<std::pair<std::size_t, std::uint32_t>>* old_sums) {
  std::string line;
  char change[32] = "";
  unsigned long long size = 0;
  if (!next_line(bytes, at, &line) ||
      std::sscanf(line.c_str(), "change %31s", change) != 1 ||
      !next_line(bytes, at, &line) ||
      std::sscanf(line.c_str(), "data-file-size %llu", &size) != 1)
    return kUnreadableHeader;
  record->change = change;
  record->data_file_size = size;
  bool more = next_line(bytes, at, &line);
  if (more && line.compare(0, 13, "data-file-id ") == 0) {
    unsigned id = 0;
    char text[9] = "";
    if (line.size() != 21 || std::sscanf(line.c_str() + 13, "%8[0-9a-f]", text) != 1 ||
        std::string(text).size() != 8 || std::sscanf(text, "%8x", &id) != 1)
      return kUnreadableHeader;
    record->has_data_file_id = true;
    record->data_file_id = id;
    more = next_line(bytes, at, &line);
  }
  if (with_new_bytes && more && line.compare(0, 12, "blocks-after") == 0) {
    if (!parse_blocks_after(line, &record->blocks_after)) return kUnreadableHeader;
    more = next_line(bytes, at, &line);
  }
  for (; more && line != "bytes"; more = next_line(bytes, at, &line)) {
    RangeRecord range;
    std::size_t length = 0;
    std::uint32_t old_crc = 0;
    if (!parse_range(line, size, &range, &length, &old_crc))
      return "a range is not readable";
    record->ranges.push_back(range);
    old_sums->emplace_back(length, old_crc);
  }
  return line == "bytes" ? nullptr : kUnreadableHeader;
}

// Sets `*sums` to the CRC-32 of the bytes of each range, the old bytes and
// then the new, and `*whole` to that of all bytes before the last line,
// combined from them, so that the range bytes (150 KB for both blocks) are
// read once. False, setting neither for sure, when the header does not parse
// or the ranges run past the last line: the whole is then read for its sum.
bool range_sums(const std::string& bytes, std::vector<std::uint32_t>* sums,
                std::uint32_t* whole) {
  sums->clear();
  if (bytes.size() < kFirstLineSize + kLastLineSize) return false;
  const bool with_new_bytes =
      bytes.compare(0, kFirstLineSize, kFirstLineWithNewBytes) == 0;
  const std::size_t body = bytes.size() - kLastLineSize;
  std::size_t at = kFirstLineSize;
  BlockRecord header;
  std::vector<std::pair<std::size_t, std::uint32_t>> old_sums;
  if (parse_header(bytes, with_new_bytes, &at, &header, &old_sums) != nullptr ||
      at > body)
    return false;
  std::uint32_t crc = crc32(bytes.data(), at);
  for (int pass = 0; pass < (with_new_bytes ? 2 : 1); ++pass) {
    for (const auto& range : old_sums) {
      if (body - at < range.first) return false;
      sums->push_back(crc32(bytes.data() + at, range.first));
      crc = crc32_combine(crc, sums->back(), range.first);
      at += range.first;
    }
  }
  *whole = crc32(bytes.data() + at, body - at, crc);
  return true;
}

const char* decode_record_parts(const std::string& bytes, BlockRecord* record) {
  bool with_new_bytes = false;
  std::vector<std::uint32_t> sums;
  std::uint32_t whole = 0;
  const bool summed = range_sums(bytes, &sums, &whole);
  if (const char* why = check_frame(bytes, &with_new_bytes, summed ? &whole : nullptr))
    return why;
  const std::size_t end = bytes.size() - kLastLineSize - 1;  // the last byte's newline
  std::size_t at = kFirstLineSize;
  std::vector<std::pair<std::size_t, std::uint32_t>> old_sums;
  if (const char* why = parse_header(bytes, with_new_bytes, &at, record, &old_sums))
    return why;
  if (at > end) return kUnreadableHeader;
  for (std::size_t i = 0; i < old_sums.size(); ++i) {
    if (const char* why =
            take_range_bytes(bytes, end, &at, old_sums[i].first, old_sums[i].second,
                             summed ? &sums[i] : nullptr, &record->ranges[i].old_bytes))
      return why;
  }
  for (std::size_t i = 0; with_new_bytes && i < old_sums.size(); ++i) {
    if (const char* why = take_range_bytes(
            bytes, end, &at, old_sums[i].first, record->ranges[i].new_crc,
            summed ? &sums[old_sums.size() + i] : nullptr, &record->ranges[i].new_bytes))
      return why;
  }
  if (at != end) return "it holds more bytes than its ranges";
  return ranges_within_blocks(*record) ? nullptr
                                       : "a range lies outside the blocks of texts";
}

}  // namespace

Status decode_record(const std::string& bytes, const std::string& path,
                     BlockRecord* record) {
  *record = BlockRecord();
  const char* why = decode_record_parts(bytes, record);
  if (why == nullptr) return Status();
  return Status::damaged(path + ": " + why + "; it is incomplete or damaged");
}

bool begins_as_record(Env& env, const std::string& path) {
  std::unique_ptr<File> file;
  std::string first;
  if (!env.open_file(path, OpenMode::kReadExisting, &file).ok() ||
      !read_at(*file, 0, kFirstLineSize, &first).ok()) {
    return true;  // what cannot be read may be a record: it is kept
  }
  return first == kFirstLine || first == kFirstLineWithNewBytes;
}

bool is_whole_record(Env& env, const std::string& path) {
  std::string bytes;
  bool with_new_bytes = false;
  return read_whole_file(env, path, kMaxRecordSize, &bytes,
                         [&](std::uint64_t) { return Status::damaged(path); })
             .ok() &&
         check_frame(bytes, &with_new_bytes) == nullptr;
}

Status read_record(Env& env, const std::string& path, BlockRecord* record) {
  *record = BlockRecord();
  std::string bytes;
  Status status =
      read_whole_file(env, path, kMaxRecordSize, &bytes, [&](std::uint64_t size) {
        return Status::damaged(path + ": it is " + std::to_string(size) +
                               " bytes long; no record of bftext is longer than " +
                               std::to_string(kMaxRecordSize));
      });
  if (!status.ok()) return status;
  return decode_record(bytes, path, record);
}

}  // namespace bftext
