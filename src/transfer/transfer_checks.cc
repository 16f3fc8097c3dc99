#include "transfer/transfer_checks.h"

#include <algorithm>
#include <memory>
#include <string>

#include "io/input_file.h"
#include "io/input_limits.h"
#include "io/read_at.h"
#include "io/text_mode_buf.h"
#include "transfer/data_file.h"

namespace bftext {

Status read_block_characters(Env& env, const std::string& path, std::int64_t offset,
                             const Block& block, const std::string& source,
                             std::string* chars) {
  chars->clear();
  std::unique_ptr<File> file;
  Status status = open_input(env, path, &file);
  if (!status.ok()) return status;
  std::string bytes;
  status = read_at(*file, static_cast<std::uint64_t>(offset),
                   static_cast<std::size_t>(block.read_count), &bytes);
  Status closed = file->close();
  if (!status.ok()) return status;
  if (!closed.ok()) return closed;
  return characters_of_block_read(block, bytes, source, chars);
}

Status characters_of_block_read(const Block& block, const std::string& bytes,
                                const std::string& source, std::string* chars) {
  bool hit_end_marker = false;
  *chars = text_mode_characters(bytes, &hit_end_marker);
  if (chars->size() < static_cast<std::size_t>(block.write_count)) {
    return Status::error(source + ": its first " + std::to_string(block.read_count) +
                         " bytes give " + std::to_string(chars->size()) +
                         " characters; " + std::to_string(block.write_count) +
                         " are needed" +
                         (hit_end_marker ? " (a 0x1A byte ends them)" : ""));
  }
  return Status();
}

Status block_characters(const Block& block, const std::string& bytes,
                        const std::string& source, std::string* chars) {
  bool hit_end_marker = false;
  *chars = text_mode_characters(bytes, &hit_end_marker);
  if (chars->size() < static_cast<std::size_t>(block.write_count)) {
    return Status::error(source + ": its " + std::to_string(bytes.size()) +
                         " bytes give " + std::to_string(chars->size()) +
                         " characters; " + std::to_string(block.write_count) +
                         " are needed" +
                         (hit_end_marker ? " (a 0x1A byte ends them)" : ""));
  }
  return Status();
}

Status block_bytes(const Block& block, const std::string& source,
                   const std::string& chars, std::string* bytes) {
  const std::size_t room = static_cast<std::size_t>(block.read_count);
  bytes->clear();
  bytes->reserve(std::max(chars.size(), room));
  // A run of characters up to each line break at a time; the line breaks are
  // counted by what they add, so that the characters are searched once.
  for (std::size_t start = 0; start < chars.size();) {
    std::size_t end = chars.find('\n', start);
    if (end == std::string::npos) end = chars.size();
    bytes->append(chars, start, end - start);
    if (end < chars.size()) bytes->append("\r\n");
    start = end + 1;
  }
  const std::size_t size = bytes->size();
  if (size > room) {
    bytes->clear();
    return Status::error(source + ": its " + std::to_string(chars.size()) +
                         " characters hold " + std::to_string(size - chars.size()) +
                         " line breaks and take " + std::to_string(size) +
                         " bytes when written; block " + std::to_string(block.number) +
                         " holds " + std::to_string(block.read_count));
  }
  return Status();
}

namespace {

// The fault of an image `path` of `size` bytes that is longer than `block`.
Status image_fits(const std::string& path, std::uint64_t size, const Block& block) {
  if (size > static_cast<std::uint64_t>(block.read_count)) {
    return Status::error(path + ": it is " + std::to_string(size) +
                         " bytes long; block " + std::to_string(block.number) +
                         " holds " + std::to_string(block.read_count) +
                         " (a text that did not fit its slot moved the rest, or this is "
                         "not the image of block " +
                         std::to_string(block.number) + ")");
  }
  return Status();
}

}  // namespace

Status check_image_size(Env& env, const std::string& path, const Block& block) {
  std::uint64_t size = 0;
  Status status = input_file_size(env, path, &size);
  if (!status.ok()) return status;
  return image_fits(path, size, block);
}

Status read_image_characters(Env& env, const std::string& path, const Block& block,
                             std::string* chars) {
  chars->clear();
  std::unique_ptr<File> file;
  Status status = open_input(env, path, &file);
  if (!status.ok()) return status;
  std::uint64_t size = 0;
  std::string bytes;
  status = file->size(&size);
  if (status.ok()) status = image_fits(path, size, block);
  if (status.ok())
    status = read_at(*file, 0, static_cast<std::size_t>(block.read_count), &bytes);
  Status closed = file->close();
  if (!status.ok()) return status;
  if (!closed.ok()) return closed;
  return characters_of_block_read(block, bytes, path, chars);
}

Status check_data_file(Env& env, bool to_write) {
  std::uint64_t size = 0;
  Status status;
  if (to_write) {
    // One open for both; should it fail, the open for reading tells whether
    // that fails first, as its own fault.
    std::unique_ptr<File> file;
    status = open_data_file(env, OpenMode::kReadWriteExisting, &file);
    if (status.ok()) status = file->size(&size);
    if (!status.ok()) {
      Status read = input_file_size(env, kDataFile, &size);
      return read.ok() ? status : read;
    }
  } else {
    status = input_file_size(env, kDataFile, &size);
    if (!status.ok()) return status;
  }
  if (size < static_cast<std::uint64_t>(kMinDataFileSize)) {
    return Status::error(std::string(kDataFile) + ": it is " + std::to_string(size) +
                         " bytes long; the blocks need at least " +
                         std::to_string(kMinDataFileSize));
  }
  return Status();
}

}  // namespace bftext
