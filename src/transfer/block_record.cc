#include "transfer/block_record.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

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

}  // namespace

std::string encode_record(const BlockRecord& record) {
  const bool with_new_bytes = keeps_new_bytes(record);
  std::string bytes = with_new_bytes ? kFirstLineWithNewBytes : kFirstLine;
  bytes += "change " + record.change + "\n";
  bytes += "data-file-size " + std::to_string(record.data_file_size) + "\n";
  if (with_new_bytes && !record.blocks_after.empty()) {
    bytes += "blocks-after";
    for (std::uint32_t crc : record.blocks_after) bytes += " " + hex(crc);
    bytes += "\n";
  }
  for (const RangeRecord& range : record.ranges) {
    bytes += "range " + std::to_string(range.offset) + " " +
             std::to_string(range.old_bytes.size()) + " " + hex(crc32(range.old_bytes)) +
             " " + hex(range.new_crc) + "\n";
  }
  bytes += "bytes\n";
  for (const RangeRecord& range : record.ranges) bytes += range.old_bytes;
  if (with_new_bytes) {
    for (const RangeRecord& range : record.ranges) bytes += range.new_bytes;
  }
  bytes += '\n';
  bytes += "end " + hex(crc32(bytes)) + "\n";
  return bytes;
}

Status decode_record(const std::string& bytes, const std::string& path,
                     BlockRecord* record) {
  *record = BlockRecord();
  auto damaged = [&](const std::string& what) {
    return Status::damaged(path + ": " + what + "; it is incomplete or damaged");
  };
  if (bytes.size() < kLastLineSize + 1 ||
      (bytes.compare(0, kFirstLineSize, kFirstLine) != 0 &&
       bytes.compare(0, kFirstLineSize, kFirstLineWithNewBytes) != 0))
    return damaged("it does not start as a record of bftext");
  const bool with_new_bytes =
      bytes.compare(0, kFirstLineSize, kFirstLineWithNewBytes) == 0;
  std::size_t body = bytes.size() - kLastLineSize;
  if (bytes.compare(body, 4, "end ") != 0 || bytes.back() != '\n' ||
      bytes[body - 1] != '\n' ||
      bytes.compare(body + 4, 8, hex(crc32(bytes.data(), body))) != 0)
    return damaged("its last line is missing or its checksum does not match");

  std::size_t at = kFirstLineSize;
  std::string line;
  char change[32] = "";
  unsigned long long size = 0;
  if (!next_line(bytes, &at, &line) ||
      std::sscanf(line.c_str(), "change %31s", change) != 1 ||
      !next_line(bytes, &at, &line) ||
      std::sscanf(line.c_str(), "data-file-size %llu", &size) != 1)
    return damaged("its header is not readable");
  record->change = change;
  record->data_file_size = size;
  std::vector<std::pair<std::size_t, std::uint32_t>> old_sums;
  bool more = next_line(bytes, &at, &line);
  if (with_new_bytes && more && line.compare(0, 12, "blocks-after") == 0) {
    for (std::size_t from = 12; from < line.size(); from += 9) {
      unsigned crc = 0;
      char text[9] = "";
      if (line[from] != ' ' || line.size() < from + 9 ||
          std::sscanf(line.c_str() + from + 1, "%8[0-9a-f]", text) != 1 ||
          std::string(text).size() != 8 || std::sscanf(text, "%8x", &crc) != 1)
        return damaged("its header is not readable");
      record->blocks_after.push_back(crc);
    }
    more = next_line(bytes, &at, &line);
  }
  for (; more && line != "bytes"; more = next_line(bytes, &at, &line)) {
    long long offset = 0;
    unsigned long long length = 0;
    unsigned old_crc = 0, new_crc = 0;
    if (std::sscanf(line.c_str(), "range %lld %llu %8x %8x", &offset, &length, &old_crc,
                    &new_crc) != 4 ||
        offset < 0 || length > kMaxRecordSize ||
        static_cast<unsigned long long>(offset) + length > size)
      return damaged("a range is not readable");
    RangeRecord range;
    range.offset = offset;
    range.new_crc = new_crc;
    record->ranges.push_back(range);
    old_sums.emplace_back(static_cast<std::size_t>(length), old_crc);
  }
  if (line != "bytes" || at > body - 1) return damaged("its header is not readable");
  for (std::size_t i = 0; i < old_sums.size(); ++i) {
    if (body - 1 - at < old_sums[i].first) return damaged("its bytes are cut short");
    std::string& old_bytes = record->ranges[i].old_bytes;
    old_bytes = bytes.substr(at, old_sums[i].first);
    at += old_sums[i].first;
    if (crc32(old_bytes) != old_sums[i].second)
      return damaged("the checksum of a range does not match");
  }
  for (std::size_t i = 0; with_new_bytes && i < old_sums.size(); ++i) {
    if (body - 1 - at < old_sums[i].first) return damaged("its bytes are cut short");
    std::string& new_bytes = record->ranges[i].new_bytes;
    new_bytes = bytes.substr(at, old_sums[i].first);
    at += old_sums[i].first;
    if (crc32(new_bytes) != record->ranges[i].new_crc)
      return damaged("the checksum of a range does not match");
  }
  if (at != body - 1) return damaged("it holds more bytes than its ranges");
  return Status();
}

bool begins_as_record(Env& env, const std::string& path) {
  std::unique_ptr<File> file;
  if (!env.open_file(path, OpenMode::kReadWriteExisting, &file).ok()) return false;
  std::string first;
  return read_at(*file, 0, kFirstLineSize, &first).ok() &&
         (first == kFirstLine || first == kFirstLineWithNewBytes);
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
