#include "transfer/transfer_checks.h"

#include <algorithm>
#include <memory>
#include <string>

#include "io/text_stream.h"

namespace bftext {

Status read_block_characters(Env& env, const std::string& path, std::int64_t offset,
                             const Block& block, const std::string& source,
                             std::vector<char>* word) {
  word->assign(kTransferBufferSize, '\0');
  TextStream file(env, path, OpenMode::kReadWriteExisting);
  file.seekg(offset);
  file.read(word->data(), block.read_count);
  std::streamsize delivered = file.gcount();
  bool hit_end_marker = file.hit_end_marker();
  Status status = file.close();
  if (!status.ok()) return status;
  if (delivered < block.write_count) {
    return Status::error(source + ": its first " + std::to_string(block.read_count) +
                         " bytes give " + std::to_string(delivered) + " characters; " +
                         std::to_string(block.write_count) + " are needed" +
                         (hit_end_marker ? " (a 0x1A byte ends them)" : ""));
  }
  return Status();
}

Status check_line_breaks(const Block& block, const std::string& source,
                         const char* chars) {
  auto line_breaks = std::count(chars, chars + block.write_count, '\n');
  if (line_breaks > block.max_line_breaks()) {
    return Status::error(source + ": its first " + std::to_string(block.write_count) +
                         " characters hold " + std::to_string(line_breaks) +
                         " line breaks; block " + std::to_string(block.number) +
                         " has room for " + std::to_string(block.max_line_breaks()));
  }
  return Status();
}

Status check_data_file(Env& env) {
  std::unique_ptr<File> file;
  Status status = env.open_file(kDataFile, OpenMode::kReadWriteExisting, &file);
  if (!status.ok()) return status;
  std::uint64_t size = 0;
  status = file->size(&size);
  Status closed = file->close();
  if (!status.ok()) return status;
  if (!closed.ok()) return closed;
  if (size < static_cast<std::uint64_t>(kMinDataFileSize)) {
    return Status::error(std::string(kDataFile) + ": it is " + std::to_string(size) +
                         " bytes long; the blocks need at least " +
                         std::to_string(kMinDataFileSize));
  }
  return Status();
}

}  // namespace bftext
